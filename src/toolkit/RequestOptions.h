#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The optional arguments of the request operations of HttpClient and the
// values they hand back. Every caller in the program passes only the URL
// (the rating requests add a method and a form body), so the defaults below,
// and each operation's own defaults, decide what goes on the wire.
namespace fs {

class HttpRequestObject;

// The verb by index: 0 GET, 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS, 5 DELETE,
// 6 TRACE, 7 CONNECT. Any other index counts as 0.
using RequestMethod = int;
inline constexpr RequestMethod kMethodGet = 0;
inline constexpr RequestMethod kMethodPost = 1;
inline constexpr RequestMethod kMethodHead = 2;

RequestMethod ClampRequestMethod(RequestMethod method);
std::string_view RequestVerb(RequestMethod method);

// Above this an answer is cut off and the request counts as failed.
inline constexpr std::uint64_t kDefaultMaxResponseBytes = std::uint64_t{256} << 20;
// The longest a request may wait for a connection or for the next byte when
// the operation has no timeout of its own.
inline constexpr std::chrono::milliseconds kDefaultStallTimeout{30000};

struct RequestOptions {
    RequestMethod method = kMethodGet;
    // The body when bodyBytes is empty.
    std::string bodyText;
    // Cookies to send, as "a=1; b=2". An empty text counts as given: the
    // operations treat an omitted list differently from an empty one.
    std::optional<std::string> cookies;
    // Extra request headers, "Name: value" lines separated by CR LF.
    std::string headers;
    bool noRedirect = false;
    std::string bodyBytes;
    // "host:port" of an HTTP proxy; empty goes direct.
    std::string proxy;
    std::string serverUser;
    std::string serverPassword;
    std::string proxyUser;
    std::string proxyPassword;
    // HttpClient::FetchByRequestObject: whom its credentials are for, 1 the
    // proxy, 0 the server.
    int proxyCredentialFlags = 1;
    // Seconds; omitted takes the operation's own default (FetchText 30,
    // FetchByRequestObject 15; -1 there means the request object's own).
    std::optional<int> timeoutSeconds;
    // Given: the request runs on this object, which keeps its cookies and
    // connection from one request to the next (FetchByRequestObject and
    // Fetch; FetchText ignores it).
    HttpRequestObject* requestObject = nullptr;
    // Merge the cookies received into those sent (when cookies were given).
    bool mergeCookies = true;
    // Add the operation's default headers where the caller has not set them.
    bool addDefaultHeaders = true;
    // Pass the headers through NormalizeHeaderNames.
    bool normaliseHeaderNames = true;

    // Limits that keep a dead or hostile server from hanging or flooding the
    // program. Above zero, stallTimeout bounds connecting and every wait for
    // the next byte; zero takes the operation's timeout, or
    // kDefaultStallTimeout where it has none.
    std::chrono::milliseconds stallTimeout{0};
    std::uint64_t maxResponseBytes = kDefaultMaxResponseBytes;
};

// What a request hands back besides its result. Each operation fills the
// fields it has and leaves the others empty.
struct RequestResults {
    // Cookies the answer set, "a=1; b=2", merged with those sent when the
    // caller gave cookies and mergeCookies is on.
    std::string cookiesReceived;
    // The raw header lines of the final answer, CR LF separated.
    std::string responseHeaders;
    // FetchText: the target of a redirect answer.
    std::string location;
    // FetchText: the status line after the protocol ("200 OK"), or the text
    // of the stage that failed ("711 发送请求失败!").
    std::string status;
    // FetchByRequestObject: the HTTP status code, 0 without an answer.
    int statusCode = 0;
    // FetchText: the body bytes as they arrived.
    std::string responseBytes;
    // Fetch: the body it sent (bodyText's bytes when bodyBytes was empty).
    std::string bodyBytes;
};

} // namespace fs
