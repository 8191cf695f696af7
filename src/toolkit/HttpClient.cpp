/*
 * Implements the general Fetch: it takes the caller's header block, adds default headers and
 * cookies, rebuilds the URL from its parsed parts and hands a WireRequest to http::Perform. When a
 * request object is given, its transfer handles are reused so that the connection stays open
 * across calls. The answer's header text and Set-Cookie values are copied into RequestResults,
 * merged with the caller's cookies when asked. Also holds FetchLocalText, the clamping of method
 * numbers and the verb table they index.
 */
#include "toolkit/HttpClient.h"

#include "toolkit/Encoding.h"
#include "toolkit/HttpHeaders.h"
#include "toolkit/HttpRequestObject.h"
#include "toolkit/HttpTransfer.h"
#include "toolkit/TextHelpers.h"

#include <array>
#include <vector>

namespace fs {

namespace {

constexpr std::string_view kDefaultAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// The agent named by a User-Agent line of the block, else the default one.
std::string AgentOf(const std::string& block) {
    // The header name is looked for without regard to case; the appended "\r\n" gives TextBetween
    // an end when User-Agent is the block's last line.
    if (!http::ContainsIgnoringCase(block, "User-Agent:")) {
        return std::string(kDefaultAgent);
    }
    std::string agent(http::Trim(TextBetween(block + "\r\n", "User-Agent:", "\r\n")));
    if (agent.empty()) {
        const std::size_t colon = block.find(':');
        agent = colon == std::string::npos ? std::string() : std::string(http::Trim(block.substr(colon + 1)));
    }
    // The agent travels as one header line; it may not start another.
    return agent.substr(0, agent.find_first_of("\r\n"));
}

void AppendDefaultHeaders(std::string& block, std::string_view url, RequestMethod method) {
    // Each default is added with a leading "\r\n"; an empty block starts with a bare Accept line,
    // so the block does not begin with a separator.
    if (block.empty()) {
        block = "Accept: */*";
    }
    http::AppendUnlessPresent(block, "Accept:", "\r\nAccept: */*");
    http::AppendUnlessPresent(block, "Referer:", "\r\nReferer: " + std::string(url));
    http::AppendUnlessPresent(block, "Accept-Language:", "\r\nAccept-Language: zh-cn");
    if (method == kMethodPost) {
        http::AppendUnlessPresent(block,
                                  "Content-Type:", "\r\nContent-Type: application/x-www-form-urlencoded");
    }
}

std::vector<std::string> HeaderLines(const std::string& block) {
    // Lines that are not sendable, such as empty ones, are left out without failing the request,
    // unlike in FetchText.
    std::vector<std::string> lines;
    for (const std::string_view line : http::Split(block, "\r\n")) {
        if (http::IsSendableHeaderLine(line)) {
            lines.emplace_back(line);
        }
    }
    return lines;
}

} // namespace

std::string HttpClient::Fetch(std::string_view url, const RequestOptions& options, RequestResults* results) {
    RequestResults unused;
    RequestResults& out = results != nullptr ? *results : unused;
    // Reset first, so no value from an earlier call survives an early return.
    out = {};

    std::string block =
        options.normaliseHeaderNames ? NormalizeHeaderNames(options.headers) : options.headers;
    const RequestMethod method = ClampRequestMethod(options.method);
    // The scheme check ignores case and looks at the first eight characters only; anything other
    // than https is sent as http.
    const bool secure = http::Lower(url.substr(0, 8)) == "https://";
    // Read before defaults and cookies are appended, so only the caller's own headers name the
    // agent.
    const std::string agent = AgentOf(block);
    const UrlComponents parts = UrlParts(url);
    // An out-of-range port ends the call with an empty body and results that stay reset.
    if (parts.port < 0 || parts.port > 65535) {
        return {};
    }

    if (options.addDefaultHeaders) {
        AppendDefaultHeaders(block, url, method);
    }
    if (options.cookies && !options.cookies->empty()) {
        // Cookie text that already contains "Cookie:" goes in as its own line; otherwise it gets
        // the header name in front.
        block += options.cookies->find("Cookie:") != std::string::npos ? "\r\n" : "\r\nCookie: ";
        block += *options.cookies;
    }

    http::WireRequest wire;
    const int defaultPort = secure ? 443 : 80;
    wire.url =
        std::string(secure ? "https://" : "http://") + parts.host +
        (parts.port != 0 && parts.port != defaultPort ? ":" + std::to_string(parts.port) : std::string()) +
        parts.path;
    wire.verb = std::string(RequestVerb(method));
    wire.headers = HeaderLines(block);
    if (!http::HasHeaderNamed(wire.headers, "User-Agent")) {
        // Placed first, and only when the block carries no User-Agent line after filtering.
        wire.headers.insert(wire.headers.begin(), "User-Agent: " + agent);
    }
    out.bodyBytes = options.bodyBytes;
    // bodyBytes takes precedence over bodyText; a GET sends no body, and out.bodyBytes then holds
    // only options.bodyBytes.
    if (method != kMethodGet) {
        if (out.bodyBytes.empty()) {
            out.bodyBytes = options.bodyText;
        }
        // A HEAD request carries no body on the wire.
        wire.sendBody = method != kMethodHead;
        wire.body = out.bodyBytes;
    }
    wire.followRedirects = !options.noRedirect;
    // Without cookies of the caller, cookies set along a redirect go on to its target.
    wire.cookieEngine = !options.cookies.has_value();
    wire.proxy = options.proxy;
    // A zero or negative stall timeout falls back to kDefaultStallTimeout.
    wire.stallTimeout = options.stallTimeout.count() > 0 ? options.stallTimeout : kDefaultStallTimeout;
    wire.maxResponseBytes = options.maxResponseBytes;

    // On a request object the connection stays open for the next request to
    // the same host.
    http::TransferHandles* reused =
        options.requestObject != nullptr ? options.requestObject->Transfer() : nullptr;
    http::WireResponse response = http::Perform(wire, reused);
    // Only a setup failure returns before the answer's headers; every other outcome still reports
    // headers and cookies.
    if (response.outcome == http::TransferOutcome::SetupFailed) {
        return {};
    }
    out.responseHeaders = http::HeaderText(response.rawHeaders);
    out.cookiesReceived = CollectSetCookies(out.responseHeaders);
    if (options.mergeCookies && options.cookies) {
        out.cookiesReceived = MergeCookies(*options.cookies, out.cookiesReceived);
    }
    // An oversized answer keeps its reported headers and cookies but returns no body.
    if (response.outcome == http::TransferOutcome::TooLarge) {
        return {};
    }
    return std::move(response.body);
}

std::string HttpClient::FetchLocalText(std::string_view url) {
    return GbkToUtf8(Fetch(url));
}

RequestMethod ClampRequestMethod(RequestMethod method) {
    // Values 0 to 7 match the eight entries of kVerbs and anything else becomes GET, so
    // RequestVerb never indexes past the table.
    return method >= 0 && method <= 7 ? method : kMethodGet;
}

std::string_view RequestVerb(RequestMethod method) {
    static constexpr std::array<std::string_view, 8> kVerbs{"GET",     "POST",   "HEAD",  "PUT",
                                                            "OPTIONS", "DELETE", "TRACE", "CONNECT"};
    return kVerbs[static_cast<std::size_t>(ClampRequestMethod(method))];
}

} // namespace fs
