/*
 * Builds the text a user reads for a cloud database failure from a MySQL error number and the
 * server's words. ExplanationOf picks a fixed Chinese explanation by number, CloudErrorText puts
 * the server text after it behind a full-width colon, and numbers with no explanation pass the
 * server text through unchanged. For connect and lost-connection numbers, the time-out flag or
 * time-out wording in the text picks the time-out variant. IsCloudConnectionFailure groups the
 * client-side numbers that mean the server was unreachable or went away.
 */
#include "cloud/CloudErrorText.h"

#include <errmsg.h>
#include <mysqld_error.h>

namespace fs {

namespace {

bool Mentions(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

// The client library says "timeout"/"timed out", or gives errno 110.
bool IsTimeOut(std::string_view text) {
    // Plain case-sensitive substring tests, which is why "timeout" and "Timeout" are listed
    // separately.
    return Mentions(text, "timeout") || Mentions(text, "timed out") || Mentions(text, "Timeout") ||
           Mentions(text, "(110)") || Mentions(text, "error: 110");
}

std::string_view ExplanationOf(unsigned code, std::string_view serverText, bool timedOut) {
    // Either source is enough: CR_SERVER_LOST whose text says "timed out" gets the time-out
    // wording even when the caller passed false.
    timedOut = timedOut || IsTimeOut(serverText);
    switch (code) {
    case ER_ACCESS_DENIED_ERROR:
    case ER_DBACCESS_DENIED_ERROR:
    case ER_ACCESS_DENIED_NO_PASSWORD_ERROR:
    case ER_ACCOUNT_HAS_BEEN_LOCKED:
        return "云数据库拒绝登录（用户名或密码不对，或该用户没有这个数据库的权限）";
    case ER_BAD_DB_ERROR:
        return "云数据库服务器上没有这个数据库（请检查设置页的“数据库”）";
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_UNKNOWN_HOST:
    case CR_IPSOCK_ERROR:
        return timedOut ? std::string_view("连接云数据库超时（服务器没有回应）")
                        : std::string_view("无法连接云数据库服务器（请检查主机、端口和网络）");
    case CR_SERVER_LOST:
    case CR_SERVER_GONE_ERROR:
        return timedOut ? std::string_view("云数据库服务器超时未回答，连接已断开")
                        : std::string_view("与云数据库服务器的连接中断");
    default:
        // The empty view tells CloudErrorText that no explanation exists for this number.
        return {};
    }
}

} // namespace

std::string CloudErrorText(unsigned code, std::string_view serverText, bool timedOut) {
    const std::string_view explanation = ExplanationOf(code, serverText, timedOut);
    // For example, a statement the server refuses for its syntax lands here, and the user sees
    // only the server's own text.
    if (explanation.empty()) {
        return std::string(serverText);
    }
    std::string text(explanation);
    // With no server text, only the explanation is returned, with no trailing colon.
    if (!serverText.empty()) {
        text += "：";
        text += serverText;
    }
    return text;
}

bool IsCloudConnectionFailure(unsigned code) {
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == CR_CONN_HOST_ERROR ||
           code == CR_CONNECTION_ERROR || code == CR_UNKNOWN_HOST || code == CR_IPSOCK_ERROR;
}

} // namespace fs
