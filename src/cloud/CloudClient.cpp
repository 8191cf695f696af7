#include "cloud/CloudClient.h"

#include "fund/MarketFundRecord.h"

#include <errmsg.h>
#include <mysql.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstdlib>
#include <mutex>

namespace fs {

namespace {

constexpr std::string_view kNoConnectionText = "没有云数据库连接（请在设置页填写云数据库）";

void InitialiseLibrary() {
    // mysql_init would do this lazily, but not safely from two threads at once.
    static std::once_flag once;
    std::call_once(once, [] {
        mysql_library_init(0, nullptr, nullptr);
        std::atexit([] { mysql_library_end(); });
    });
}

bool IsConnectionLost(unsigned code) {
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == CR_CONN_HOST_ERROR ||
           code == CR_CONNECTION_ERROR;
}

std::string LocalAddressOf(MYSQL* mysql) {
    const my_socket socket = mysql_get_socket(mysql);
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return {};
    }
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
        if (inet_ntop(AF_INET, &in->sin_addr, text.data(), text.size()) != nullptr) {
            return text.data();
        }
    } else if (address.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
        if (inet_ntop(AF_INET6, &in6->sin6_addr, text.data(), text.size()) != nullptr) {
            return text.data();
        }
    }
    return {};
}

} // namespace

struct CloudClient::Connection {
    MYSQL* mysql = nullptr;
    ~Connection() {
        if (mysql != nullptr) {
            mysql_close(mysql);
        }
    }
};

CloudClient::CloudClient() {
    InitialiseLibrary();
}

CloudClient::~CloudClient() {
    Close();
}

bool CloudClient::Open(const CloudSettings& settings) {
    std::lock_guard lock(mutex_);
    CloseLocked();
    settings_ = settings;
    wanted_ = false;
    if (!settings.IsConfigured()) {
        lastError_ = std::string(kNoConnectionText);
        return false;
    }
    wanted_ = ConnectLocked();
    return wanted_;
}

bool CloudClient::ConnectLocked() {
    connection_.reset();
    clientAddress_.clear();
    auto connection = std::make_unique<Connection>();
    connection->mysql = mysql_init(nullptr);
    if (connection->mysql == nullptr) {
        lastError_ = "out of memory";
        return false;
    }
    MYSQL* mysql = connection->mysql;
    const unsigned connectTimeout = kConnectTimeoutS;
    const unsigned readWriteTimeout = kReadWriteTimeoutS;
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &readWriteTimeout);
    mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &readWriteTimeout);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // A server must never be able to ask for the user's files.
    const unsigned localInfile = 0;
    mysql_options(mysql, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    if (!settings_.caFile.empty()) {
        const my_bool verify = 1;
        mysql_options(mysql, MYSQL_OPT_SSL_CA, settings_.caFile.c_str());
        mysql_options(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
        const my_bool enforce = 1;
        mysql_options(mysql, MYSQL_OPT_SSL_ENFORCE, &enforce);
    }
    // "localhost" would mean the Unix socket to the client library; the
    // settings name a network host, so it is taken as 127.0.0.1.
    const std::string host = settings_.host == "localhost" ? std::string("127.0.0.1") : settings_.host;
    const char* database = settings_.database.empty() ? nullptr : settings_.database.c_str();
    if (mysql_real_connect(mysql, host.c_str(), settings_.user.c_str(), settings_.password.c_str(), database,
                           static_cast<unsigned>(settings_.port), nullptr, CLIENT_MULTI_RESULTS) == nullptr) {
        lastError_ = mysql_error(mysql);
        return false;
    }
    clientAddress_ = LocalAddressOf(mysql);
    connection_ = std::move(connection);
    lost_ = false;
    lastError_.clear();
    return true;
}

void CloudClient::Close() {
    std::lock_guard lock(mutex_);
    CloseLocked();
    wanted_ = false;
}

void CloudClient::CloseLocked() {
    connection_.reset();
    clientAddress_.clear();
    lost_ = false;
}

int CloudClient::Handle() const {
    std::lock_guard lock(mutex_);
    return wanted_ ? 1 : 0;
}

bool CloudClient::EnsureConnected() {
    if (!wanted_) {
        if (lastError_.empty()) {
            lastError_ = std::string(kNoConnectionText);
        }
        return false;
    }
    if (connection_ && !lost_) {
        return true;
    }
    return ConnectLocked();
}

bool CloudClient::RunLocked(std::string_view statement, CloudResult* keep) {
    if (!EnsureConnected()) {
        return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        MYSQL* mysql = connection_->mysql;
        if (mysql_real_query(mysql, statement.data(), static_cast<unsigned long>(statement.size())) == 0) {
            bool first = true;
            int status = 0;
            do {
                MYSQL_RES* result = mysql_store_result(mysql);
                if (result != nullptr) {
                    if (first && keep != nullptr) {
                        const unsigned columns = mysql_num_fields(result);
                        std::vector<CloudResult::Row> rows;
                        rows.reserve(static_cast<std::size_t>(mysql_num_rows(result)));
                        while (MYSQL_ROW row = mysql_fetch_row(result)) {
                            const unsigned long* lengths = mysql_fetch_lengths(result);
                            CloudResult::Row cells(columns);
                            for (unsigned c = 0; c < columns; ++c) {
                                if (row[c] != nullptr) {
                                    cells[c] = std::string(row[c], lengths[c]);
                                }
                            }
                            rows.push_back(std::move(cells));
                        }
                        *keep = CloudResult(std::move(rows));
                    }
                    first = false;
                    mysql_free_result(result);
                } else if (mysql_field_count(mysql) != 0) {
                    break; // a result set that could not be read: the error below
                }
                status = mysql_next_result(mysql);
            } while (status == 0);
            if (status <= 0 && mysql_errno(mysql) == 0) {
                lastError_.clear();
                return true;
            }
        }
        const unsigned code = mysql_errno(mysql);
        lastError_ = mysql_error(mysql);
        if (!IsConnectionLost(code)) {
            return false;
        }
        // The server went away. When the statement never reached it, it is
        // safe to send again on a fresh connection; when the answer was lost
        // it may have run, so only the next call reconnects.
        lost_ = true;
        if (code != CR_SERVER_GONE_ERROR || attempt > 0 || !ConnectLocked()) {
            return false;
        }
    }
    return false;
}

bool CloudClient::Execute(std::string_view statement) {
    std::lock_guard lock(mutex_);
    return RunLocked(statement, nullptr);
}

CloudClient::QueryAnswer CloudClient::Query(std::string_view statement) {
    std::lock_guard lock(mutex_);
    QueryAnswer answer;
    answer.executed = RunLocked(statement, &answer.result);
    if (!answer.executed) {
        answer.result = CloudResult();
    }
    return answer;
}

bool CloudClient::InsertRecord(std::string_view table, std::string_view assignments) {
    std::string statement = "insert into `";
    statement += table;
    statement += "` set ";
    statement += assignments;
    return Execute(statement);
}

std::string CloudClient::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

std::string CloudClient::Escape(std::string_view text) const {
    std::lock_guard lock(mutex_);
    if (!connection_ || lost_) {
        return EscapeSqlText(text);
    }
    std::string escaped(text.size() * 2 + 1, '\0');
    const unsigned long length = mysql_real_escape_string(connection_->mysql, escaped.data(), text.data(),
                                                          static_cast<unsigned long>(text.size()));
    if (length == static_cast<unsigned long>(-1)) {
        return EscapeSqlText(text);
    }
    escaped.resize(length);
    return escaped;
}

std::string CloudClient::ClientAddress() const {
    std::lock_guard lock(mutex_);
    return clientAddress_;
}

} // namespace fs
