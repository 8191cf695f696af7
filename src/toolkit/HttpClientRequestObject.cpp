/*
 * Implements FetchByRequestObject, which runs a request on the caller's HttpRequestObject or on a
 * temporary one and keeps that object's timeout and transfer handles across calls. Headers are
 * collected in a HeaderSet, where a later line with the same name replaces an earlier value, so
 * caller lines override the cookie header set before them. The cookie engine is always on.
 * ServerTime sends a HEAD through this path, reads the Date header with curl_getdate and expresses
 * the time at a fixed UTC+8 offset.
 */
#include "toolkit/HttpClient.h"

#include "toolkit/HttpHeaders.h"
#include "toolkit/HttpRequestObject.h"
#include "toolkit/HttpTransfer.h"
#include "toolkit/TextHelpers.h"

#include <curl/curl.h>

#include <optional>

namespace fs {

namespace {

constexpr std::chrono::seconds kDefaultTimeout{15};
// What the request object calls itself when the caller names no agent.
constexpr std::string_view kObjectAgent = "Mozilla/4.0 (compatible; Win32; WinHttp.WinHttpRequest.5)";
// Eight hours in seconds, the UTC offset of Beijing time.
constexpr int kBeijingOffsetSeconds = 8 * 3600;

// Request headers by name: setting a name again replaces its value in place.
class HeaderSet {
public:
    void Set(std::string_view name, std::string_view value) {
        // Names compare without regard to case; a repeated name keeps its first spelling and
        // position but takes the new value.
        for (auto& [existing, existingValue] : headers_) {
            if (http::EqualsIgnoringCase(existing, name)) {
                existingValue = value;
                return;
            }
        }
        headers_.emplace_back(name, value);
    }
    bool Has(std::string_view name) const {
        for (const auto& header : headers_) {
            if (http::EqualsIgnoringCase(header.first, name)) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& [name, value] : headers_) {
            lines.push_back(name + ": " + value);
        }
        return lines;
    }

private:
    std::vector<std::pair<std::string, std::string>> headers_;
};

void AppendDefaultHeaders(std::string& block, std::string_view url, RequestMethod method) {
    // Each default begins with "\r\n"; on an empty block this leaves an empty first line, which
    // AddBlockHeaders skips.
    http::AppendUnlessPresent(block, "Accept:", "\r\nAccept: */*");
    http::AppendUnlessPresent(block, "Referer:", "\r\nReferer: " + std::string(url));
    http::AppendUnlessPresent(block, "Accept-Language:", "\r\nAccept-Language: zh-cn");
    http::AppendUnlessPresent(
        block, "User-Agent:", "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
    if (method == kMethodPost) {
        http::AppendUnlessPresent(block,
                                  "Content-Type:", "\r\nContent-Type: application/x-www-form-urlencoded");
    }
}

void AddBlockHeaders(HeaderSet& headers, const std::string& block) {
    std::vector<std::string_view> lines;
    // A block with no "\r\n" is taken as a single line.
    if (block.find("\r\n") == std::string::npos) {
        lines.push_back(block);
    } else {
        lines = http::Split(block, "\r\n");
    }
    for (const std::string_view line : lines) {
        const std::size_t colon = line.find(':');
        if (line.empty() || colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = http::Trim(line.substr(0, colon));
        const std::string_view value = http::Trim(line.substr(colon + 1));
        // Only the exact, case-sensitive pair "Connection: keep-alive" is dropped; a lone CR or LF
        // left inside a split line makes that line skipped.
        if (name.empty() || (name == "Connection" && value == "keep-alive") ||
            line.find_first_of("\r\n") != std::string_view::npos) {
            continue;
        }
        headers.Set(name, value);
    }
}

std::string WithoutCookieMarkers(std::string cookies) {
    // Removes every case-sensitive "Cookie:" anywhere in the text, then trims, so "Cookie: a=1"
    // becomes "a=1".
    constexpr std::string_view kMarker = "Cookie:";
    for (std::size_t found = cookies.find(kMarker); found != std::string::npos;
         found = cookies.find(kMarker, found)) {
        cookies.erase(found, kMarker.size());
    }
    return std::string(http::Trim(cookies));
}

std::chrono::milliseconds ObjectTimeout(const RequestOptions& options, HttpRequestObject& object) {
    // A timeoutSeconds of -1 keeps the object's current timeout; absent or 0 sets 15 seconds, and
    // 20 sets 20000 ms. A positive stallTimeout then overrides it for this transfer alone.
    const int seconds = options.timeoutSeconds.value_or(0);
    if (seconds != -1) {
        object.SetTimeout(seconds > 0 ? std::chrono::milliseconds(std::chrono::seconds(seconds))
                                      : kDefaultTimeout);
    }
    return options.stallTimeout.count() > 0 ? options.stallTimeout : object.Timeout();
}

} // namespace

std::string HttpClient::FetchByRequestObject(std::string_view url, const RequestOptions& options,
                                             RequestResults* results) {
    RequestResults unused;
    RequestResults& out = results != nullptr ? *results : unused;
    out = {};

    const RequestMethod method = ClampRequestMethod(options.method);
    // The temporary object lives only for this call, so nothing carries over to the next one.
    std::optional<HttpRequestObject> ownObject;
    if (options.requestObject == nullptr) {
        ownObject.emplace();
    }
    HttpRequestObject& object = options.requestObject != nullptr ? *options.requestObject : *ownObject;
    // An unusable object ends the call with an empty body and results left reset.
    if (!object.Valid()) {
        return {};
    }

    http::WireRequest wire;
    wire.url = std::string(url);
    wire.verb = std::string(RequestVerb(method));
    wire.stallTimeout = ObjectTimeout(options, object);
    wire.maxResponseBytes = options.maxResponseBytes;
    wire.proxy = options.proxy;
    wire.followRedirects = !options.noRedirect;
    // Always on, so cookies set along redirects and earlier requests on the same object are sent
    // again.
    wire.cookieEngine = true;

    std::string block = options.headers;
    if (options.addDefaultHeaders) {
        AppendDefaultHeaders(block, url, method);
    }
    if (options.normaliseHeaderNames) {
        block = NormalizeHeaderNames(block);
    }
    // Credentials are used only when both a proxy and a proxy user are given; flags other than 0
    // or 1 send none.
    if (!options.proxy.empty() && !options.proxyUser.empty()) {
        // Flags 1 credit the proxy (Proxy-Authorization, Basic), 0 the server.
        if (options.proxyCredentialFlags == 1) {
            wire.proxyUser = options.proxyUser;
            wire.proxyPassword = options.proxyPassword;
        } else if (options.proxyCredentialFlags == 0) {
            wire.serverUser = options.proxyUser;
            wire.serverPassword = options.proxyPassword;
        }
    }
    HeaderSet headers;
    // Set before the block's lines, so a Cookie line in the block replaces this value.
    if (options.cookies) {
        const std::string cookies = WithoutCookieMarkers(*options.cookies);
        if (!cookies.empty()) {
            headers.Set("Cookie", cookies);
        }
    }
    AddBlockHeaders(headers, block);
    wire.headers = headers.Lines();
    // Only happens when no User-Agent was given and addDefaultHeaders is off, since the defaults
    // add one.
    if (!headers.Has("User-Agent")) {
        wire.headers.insert(wire.headers.begin(), "User-Agent: " + std::string(kObjectAgent));
    }
    wire.body = options.bodyBytes.empty() ? options.bodyText : options.bodyBytes;
    wire.sendBody = method != kMethodHead && (!wire.body.empty() || method == kMethodPost);

    http::WireResponse response = http::Perform(wire, object.Transfer());
    if (response.outcome == http::TransferOutcome::SetupFailed) {
        return {};
    }
    // The header lines without the status line.
    const std::string headerText = http::HeaderText(response.rawHeaders);
    // Drops the status line; an answer with no "\r\n" at all yields empty header text.
    const std::size_t statusEnd = headerText.find("\r\n");
    out.responseHeaders = statusEnd == std::string::npos ? std::string() : headerText.substr(statusEnd + 2);
    out.statusCode = response.statusCode;
    out.cookiesReceived = CollectSetCookies(out.responseHeaders);
    if (options.mergeCookies && options.cookies) {
        out.cookiesReceived = MergeCookies(*options.cookies, out.cookiesReceived);
    }
    // An oversized answer still reports its headers, status code and cookies, but returns no body.
    if (response.outcome == http::TransferOutcome::TooLarge) {
        return {};
    }
    return std::move(response.body);
}

QDateTime HttpClient::ServerTime(std::string_view url) {
    RequestOptions options;
    options.method = kMethodHead;
    RequestResults results;
    FetchByRequestObject(url, options, &results);
    // responseHeaders starts after the status line, so the Date line is searched among header
    // lines only; curl_getdate returns -1 when the text cannot be read as a date.
    const std::string date(http::Trim(TextBetween(results.responseHeaders, "Date:", "\r\n")));
    const time_t seconds = date.empty() ? -1 : curl_getdate(date.c_str(), nullptr);
    if (seconds == -1) {
        return {};
    }
    // The instant stays the same; only the offset it is shown in is fixed at UTC+8.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::OffsetFromUTC, kBeijingOffsetSeconds);
}

} // namespace fs
