/*
 * Implements FetchText, the variant that reports each failed stage as a numbered status text. It
 * checks the transport and the URL, then builds a header block of caller headers, defaults,
 * normalised names and cookies, with every line ending in "\r\n". Each line is checked and copied
 * into a WireRequest, and an unsendable line aborts the whole call. After http::Perform, each
 * TransferOutcome picks a status text, the answer's status line, Location and cookies are read
 * when headers arrived, and the body is decoded by the charset its meta tag names.
 */
#include "toolkit/HttpClient.h"

#include "toolkit/CharsetText.h"
#include "toolkit/Encoding.h"
#include "toolkit/HttpHeaders.h"
#include "toolkit/HttpTransfer.h"

#include <curl/curl.h>

#include <memory>

namespace fs {

namespace {

// The status texts of the stages that can fail, as users of the program know them.
constexpr std::string_view kNoTransport = "700 当前系统不支持WinHttp服务!";
constexpr std::string_view kBadUrl = "701 解析URL地址失败!";
constexpr std::string_view kNoSession = "702 创建WinHttp会话失败!";
constexpr std::string_view kHeadersRejected = "710 设置协议头失败!";
constexpr std::string_view kNotSent = "711 发送请求失败!";
constexpr std::string_view kNoResponse = "712 服务器未响应!";
constexpr std::string_view kReadFailed = "713 读取数据失败!";

// Used only when neither a positive stallTimeout nor a positive timeoutSeconds is given.
constexpr std::chrono::seconds kDefaultTimeout{30};

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// True for an absolute http or https address with a host.
bool IsWebAddress(std::string_view url) {
    // Parses with libcurl's URL API after WireUrl; a parse failure, a missing scheme or host,
    // another scheme or an empty host all give false.
    const std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, http::WireUrl(url).c_str(), 0) != CURLUE_OK) {
        return false;
    }
    char* scheme = nullptr;
    char* host = nullptr;
    const bool ok = curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                    curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK;
    const bool web =
        ok && (std::string_view(scheme) == "http" || std::string_view(scheme) == "https") && *host != '\0';
    // curl_free ignores null, so both strings are freed whether or not the calls to curl_url_get
    // succeeded.
    curl_free(scheme);
    curl_free(host);
    return web;
}

void AppendDefaultHeaders(std::string& block, RequestMethod method) {
    // Defaults here end with "\r\n", matching this block's layout, and the presence checks include
    // the space after the colon.
    http::AppendUnlessPresent(
        block, "User-Agent: ",
        "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n");
    http::AppendUnlessPresent(block, "Accept: ", "Accept: text/html, application/xhtml+xml, */*\r\n");
    http::AppendUnlessPresent(block, "Accept-Encoding: ", "Accept-Encoding: gbk, GB2312\r\n");
    http::AppendUnlessPresent(block, "Accept-Language: ", "Accept-Language: zh-cn\r\n");
    if (method == kMethodPost) {
        http::AppendUnlessPresent(block,
                                  "Content-Type:", "Content-Type: application/x-www-form-urlencoded\r\n");
    }
    http::AppendUnlessPresent(block, "Cache-Control: ", "Cache-Control: no-cache\r\n");
}

void DropKeepAlive(std::string& block) {
    // Acts only when the Connection value is keep-alive, then erases every literal "Connection:
    // keep-alive\r\n" line.
    if (block.find("Connection") == std::string::npos || HeaderValue(block, "Connection") != "keep-alive") {
        return;
    }
    constexpr std::string_view kLine = "Connection: keep-alive\r\n";
    for (std::size_t found = block.find(kLine); found != std::string::npos;
         found = block.find(kLine, found)) {
        block.erase(found, kLine.size());
    }
}

void AppendCookies(std::string& block, const std::optional<std::string>& cookies) {
    // A Cookie header already in the block wins, and the cookies are then not added.
    if (!cookies || cookies->empty() || http::ContainsIgnoringCase(block, "Cookie:")) {
        return;
    }
    // Cookie text that already holds "Cookie:" is added as its own line.
    block += http::ContainsIgnoringCase(*cookies, "Cookie:") ? "\r\n" : "\r\nCookie: ";
    block += *cookies;
    block += "\r\n";
}

std::string BodyText(std::string_view body) {
    const std::string charset = MetaCharset(body);
    // An empty charset, "gbk" and "gb2312" all decode as GBK; any other charset goes to
    // DecodeCharset.
    if (charset.empty() || charset == "gbk" || charset == "gb2312") {
        return GbkToUtf8(body);
    }
    // A character set nobody can decode leaves the page as the program's own text.
    return DecodeCharset(body, charset).value_or(GbkToUtf8(body));
}

void ReadAnswerHead(const std::string& rawHeaders, const RequestOptions& options, RequestResults& out) {
    out.responseHeaders = http::HeaderText(rawHeaders);
    const std::string_view headers = out.responseHeaders;
    const std::size_t statusEnd = headers.find("\r\n");
    // Skips the nine characters of "HTTP/1.1 ", so "HTTP/1.1 200 OK" gives "200 OK"; without a
    // "\r\n" the rest of the text is taken.
    out.status = headers.size() > 9
                     ? std::string(headers.substr(9, statusEnd - std::min(statusEnd, std::size_t{9})))
                     : std::string();
    for (const std::string_view line : http::Split(headers, "\r\n")) {
        // Matched without regard to case and with exactly one space; when several lines match, the
        // last one wins.
        if (http::EqualsIgnoringCase(line.substr(0, 10), "Location: ")) {
            out.location = std::string(line.substr(10));
        }
    }
    out.cookiesReceived = CollectSetCookies(headers);
    // Cookies are merged only when the caller gave a non-empty cookie text.
    if (options.mergeCookies && options.cookies && !options.cookies->empty()) {
        out.cookiesReceived = MergeCookies(*options.cookies, out.cookiesReceived);
    }
}

} // namespace

std::string HttpClient::FetchText(std::string_view url, const RequestOptions& options,
                                  RequestResults* results) {
    RequestResults unused;
    RequestResults& out = results != nullptr ? *results : unused;
    out = {};

    // Stages are checked in order, and the status names the first one that failed.
    if (!http::TransportReady()) {
        out.status = kNoTransport;
        return {};
    }
    if (!IsWebAddress(url)) {
        out.status = kBadUrl;
        return {};
    }
    const RequestMethod method = ClampRequestMethod(options.method);

    // Caller headers get a closing "\r\n" so that appended defaults start on a new line.
    std::string block = options.headers.empty() ? std::string() : options.headers + "\r\n";
    if (options.addDefaultHeaders) {
        AppendDefaultHeaders(block, options.method);
    }
    if (options.normaliseHeaderNames) {
        block = NormalizeHeaderNames(block);
    }
    // Runs after defaults and normalisation and before cookies are appended.
    DropKeepAlive(block);
    AppendCookies(block, options.cookies);

    http::WireRequest wire;
    wire.url = std::string(url);
    wire.verb = std::string(RequestVerb(method));
    for (const std::string_view line : http::Split(block, "\r\n")) {
        // Empty lines, such as the one after the final "\r\n", are skipped rather than rejected.
        if (line.empty()) {
            continue;
        }
        if (!http::IsSendableHeaderLine(line)) {
            out.status = kHeadersRejected;
            return {};
        }
        wire.headers.emplace_back(line);
    }
    wire.body = options.bodyBytes.empty() ? options.bodyText : options.bodyBytes;
    // A POST sends its body even when it is empty; a HEAD never sends one.
    wire.sendBody = method != kMethodHead && (!wire.body.empty() || method == kMethodPost);
    wire.followRedirects = !options.noRedirect;
    // Unlike Fetch, the cookie engine runs only when the caller supplied non-empty cookies.
    wire.cookieEngine = options.cookies && !options.cookies->empty();
    wire.proxy = options.proxy;
    // Credentials go out only when both the user and the password are non-empty.
    if (!options.serverUser.empty() && !options.serverPassword.empty()) {
        wire.serverUser = options.serverUser;
        wire.serverPassword = options.serverPassword;
    }
    if (!options.proxyUser.empty() && !options.proxyPassword.empty()) {
        wire.proxyUser = options.proxyUser;
        wire.proxyPassword = options.proxyPassword;
    }
    const int timeoutSeconds = options.timeoutSeconds.value_or(0);
    // Priority: a positive stallTimeout, then a positive timeoutSeconds, then 30 seconds.
    wire.stallTimeout = options.stallTimeout.count() > 0 ? options.stallTimeout
                        : timeoutSeconds > 0             ? std::chrono::seconds(timeoutSeconds)
                                                         : kDefaultTimeout;
    wire.maxResponseBytes = options.maxResponseBytes;

    http::WireResponse response = http::Perform(wire);
    // Failures before an answer return empty with their status; BodyFailed goes on with what was
    // read.
    switch (response.outcome) {
    case http::TransferOutcome::SetupFailed:
        out.status = kNoSession;
        return {};
    case http::TransferOutcome::NotSent:
        out.status = kNotSent;
        return {};
    case http::TransferOutcome::NoResponse:
        out.status = kNoResponse;
        return {};
    case http::TransferOutcome::TooLarge:
        out.status = kReadFailed;
        return {};
    case http::TransferOutcome::BodyFailed:
        // What was read is kept; the status line below replaces this text.
        out.status = kReadFailed;
        break;
    case http::TransferOutcome::Complete:
        break;
    }
    if (!response.rawHeaders.empty()) {
        // When headers arrived, the server's status line replaces any status set above.
        ReadAnswerHead(response.rawHeaders, options, out);
    }
    // The undecoded bytes are kept for callers that need them; the return value is the decoded
    // text.
    out.responseBytes = response.body;
    return BodyText(response.body);
}

} // namespace fs
