/*
 * Checks the HttpClient request operations against a local FixtureServer that records every
 * request it gets and answers from per-method, per-path routes. kOperations puts Fetch, FetchText
 * and FetchByRequestObject behind one signature, so shared rules run on all three: defaults and
 * header naming, methods and bodies, cookies, redirects, failures within the stall timeout, size
 * limits, cancellation through RequestCancelScope, proxies and parallel threads. Each test routes
 * first, calls, and then reads Last() for what actually went over the wire. FetchText's status
 * codes, charset reading and ServerTime's HEAD request are checked on their own.
 */
#include "fixtures/FixtureServer.h"
#include "toolkit/Encoding.h"
#include "toolkit/HttpClient.h"
#include "toolkit/HttpRequestObject.h"
#include "toolkit/RequestCancellation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

namespace fs {
namespace {

using fixtures::FixtureResponse;
using fixtures::FixtureServer;
using fixtures::RecordedRequest;

// Passed as stallTimeout wherever a server goes quiet, so those cases end in well under a second.
constexpr std::chrono::milliseconds kShortTimeout{300};
const std::string kGbkJiJin = "\xBB\xF9\xBD\xF0"; // 基金 in GBK

// The names of the headers a request carried, as sent.
std::vector<std::string> HeaderNames(const RecordedRequest& request) {
    std::vector<std::string> names;
    for (const auto& header : request.headers) {
        names.push_back(header.first);
    }
    return names;
}

// A port nothing listens on: one a server just gave back.
int ClosedPort() {
    FixtureServer server;
    return server.Port();
}

// The three request operations behind one signature, so that what they share
// is tested once for all.
struct Operation {
    const char* name;
    // The results pointer may be null; many calls below pass nullptr when only the recorded
    // request matters.
    std::function<std::string(const std::string&, const RequestOptions&, RequestResults*)> run;
};
const Operation kOperations[] = {
    {"Fetch", [](const std::string& url, const RequestOptions& o,
                 RequestResults* r) { return HttpClient::Fetch(url, o, r); }},
    {"FetchText", [](const std::string& url, const RequestOptions& o,
                     RequestResults* r) { return HttpClient::FetchText(url, o, r); }},
    {"FetchByRequestObject", [](const std::string& url, const RequestOptions& o,
                                RequestResults* r) { return HttpClient::FetchByRequestObject(url, o, r); }},
};

class HttpClientTest : public ::testing::Test {
protected:
    // Every test depends on the fixture server listening; without it the expectations would only
    // report connection failures.
    void SetUp() override { ASSERT_TRUE(server.Running()); }

    // With nothing recorded this returns an empty RecordedRequest, so header checks compare
    // against empty values instead of failing on a missing optional.
    RecordedRequest Last() const {
        const auto last = server.LastRequest();
        return last ? *last : RecordedRequest{};
    }

    FixtureServer server;
};

// --- What each operation sends by default -----------------------------------

TEST_F(HttpClientTest, FetchWithOnlyAUrlSendsItsDefaultsAndReturnsTheRawBody) {
    // The body holds a NUL, GBK bytes and 0xFF, so any decoding or C-string handling in Fetch
    // would show as a mismatch.
    const std::string body = std::string("\x00\x01", 2) + kGbkJiJin + "\xFF";
    server.Route("GET", "/data", FixtureResponse::Text(body, "application/octet-stream"));
    // The query, %41 included, must reach the server exactly as written, neither decoded nor
    // encoded again.
    const std::string url = server.Url("/data?code=000001&t=%41");

    RequestResults results;
    EXPECT_EQ(HttpClient::Fetch(url, {}, &results), body);

    const RecordedRequest request = Last();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/data?code=000001&t=%41");
    // Fetch's defaults in send order. The Referer is the requested URL itself.
    EXPECT_EQ(HeaderNames(request),
              (std::vector<std::string>{"Host", "User-Agent", "Accept", "Referer", "Accept-Language"}));
    EXPECT_EQ(request.Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
    EXPECT_EQ(request.Header("Accept"), "*/*");
    EXPECT_EQ(request.Header("Referer"), url);
    EXPECT_EQ(request.Header("Accept-Language"), "zh-cn");
    EXPECT_TRUE(request.body.empty());
    // For Fetch, responseHeaders must start with the status line (rfind at position 0 tests for a
    // prefix).
    EXPECT_EQ(results.responseHeaders.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << results.responseHeaders;
}

// FetchText sends its own defaults in a fixed order: no Referer, but Accept-Encoding and
// Cache-Control.
TEST_F(HttpClientTest, FetchTextWithOnlyAUrlSendsItsFiveDefaultsInOrder) {
    server.Route("GET", "/page", FixtureResponse::Text("ok"));
    EXPECT_EQ(HttpClient::FetchText(server.Url("/page")), "ok");

    const RecordedRequest request = Last();
    EXPECT_EQ(HeaderNames(request),
              (std::vector<std::string>{"Host", "User-Agent", "Accept", "Accept-Encoding", "Accept-Language",
                                        "Cache-Control"}));
    EXPECT_EQ(request.Header("User-Agent"),
              "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)");
    EXPECT_EQ(request.Header("Accept"), "text/html, application/xhtml+xml, */*");
    EXPECT_EQ(request.Header("Accept-Encoding"), "gbk, GB2312");
    EXPECT_EQ(request.Header("Accept-Language"), "zh-cn");
    EXPECT_EQ(request.Header("Cache-Control"), "no-cache");
}

TEST_F(HttpClientTest, FetchByRequestObjectWithOnlyAUrlSendsItsDefaults) {
    server.Route("GET", "/obj", FixtureResponse::Text("bytes"));
    const std::string url = server.Url("/obj");
    RequestResults results;
    EXPECT_EQ(HttpClient::FetchByRequestObject(url, {}, &results), "bytes");

    const RecordedRequest request = Last();
    const std::vector<std::string> names = HeaderNames(request);
    // The order is not checked for the request object, only the set. Unlike Fetch, its
    // responseHeaders carry no status line, and the code comes in statusCode instead.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"Host", "User-Agent", "Accept", "Referer", "Accept-Language"}));
    EXPECT_EQ(request.Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
    EXPECT_EQ(request.Header("Accept"), "*/*");
    EXPECT_EQ(request.Header("Referer"), url);
    EXPECT_EQ(results.statusCode, 200);
    EXPECT_EQ(results.responseHeaders.find("HTTP/"), std::string::npos) << "no status line";
    EXPECT_NE(results.responseHeaders.find("Content-Length: 5\r\n"), std::string::npos);
}

// With defaults off, Fetch still sends its own User-Agent, FetchText sends only Host, and the
// request object sends the agent it names itself. Content-Length is left out of the comparison
// because it comes with the POST body.
TEST_F(HttpClientTest, WithoutDefaultHeadersOnlyTheStacksOwnHeadersRemain) {
    server.Route("*", "/bare", FixtureResponse::Text("ok"));
    struct Case {
        const char* operation;
        std::vector<std::string> names;
        const char* agent;
    };
    const Case cases[] = {
        {"Fetch", {"Host", "User-Agent"}, "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"},
        {"FetchText", {"Host"}, ""},
        {"FetchByRequestObject",
         {"Host", "User-Agent"},
         "Mozilla/4.0 (compatible; Win32; WinHttp.WinHttpRequest.5)"},
    };
    for (const auto& operation : kOperations) {
        for (const auto& c : cases) {
            // Cases are matched to operations by name, so each operation is checked once against
            // its own row.
            if (std::string(c.operation) != operation.name) {
                continue;
            }
            RequestOptions options;
            options.addDefaultHeaders = false;
            options.method = kMethodPost;
            options.bodyText = "k=v";
            operation.run(server.Url("/bare"), options, nullptr);
            const RecordedRequest request = Last();
            std::vector<std::string> names = HeaderNames(request);
            names.erase(std::remove(names.begin(), names.end(), "Content-Length"), names.end());
            EXPECT_EQ(names, c.names) << operation.name;
            EXPECT_EQ(request.Header("User-Agent"), c.agent) << operation.name;
            EXPECT_EQ(request.body, "k=v") << operation.name;
        }
    }
}

// Expected rules: each dash-separated part of a lower-case name gets a capital first letter
// ("x-trace-id" becomes "X-Trace-Id"), and a caller header replaces the default of the same name
// instead of being sent beside it.
TEST_F(HttpClientTest, CallerHeadersAreNormalisedAndReplaceDefaults) {
    server.Route("*", "/h", FixtureResponse::Text("ok"));
    for (const auto& operation : kOperations) {
        RequestOptions options;
        options.headers = "user-agent: x\r\naccept: text/plain\r\nx-trace-id: 7";
        operation.run(server.Url("/h"), options, nullptr);
        const RecordedRequest request = Last();
        EXPECT_EQ(request.HeaderCount("User-Agent"), 1) << operation.name;
        EXPECT_EQ(request.Header("User-Agent"), "x") << operation.name;
        EXPECT_EQ(request.HeaderCount("Accept"), 1) << operation.name;
        EXPECT_EQ(request.Header("Accept"), "text/plain") << operation.name;
        const auto traced = std::find_if(request.headers.begin(), request.headers.end(),
                                         [](const auto& header) { return header.first == "X-Trace-Id"; });
        EXPECT_NE(traced, request.headers.end()) << operation.name;
    }
}

// With normaliseHeaderNames false, the name must appear on the wire in the exact case the caller
// wrote.
TEST_F(HttpClientTest, HeaderNamesStayAsWrittenWhenNormalisingIsOff) {
    server.Route("*", "/h", FixtureResponse::Text("ok"));
    for (const auto& operation : kOperations) {
        RequestOptions options;
        options.headers = "x-lower: 1";
        options.normaliseHeaderNames = false;
        operation.run(server.Url("/h"), options, nullptr);
        const RecordedRequest request = Last();
        ASSERT_EQ(request.HeaderCount("x-lower"), 1) << operation.name;
        const auto lower = std::find_if(request.headers.begin(), request.headers.end(),
                                        [](const auto& header) { return header.first == "x-lower"; });
        EXPECT_NE(lower, request.headers.end()) << operation.name;
    }
}

// --- Methods and bodies -------------------------------------------------------

TEST_F(HttpClientTest, MethodIndexPicksTheVerbAndOutOfRangeSendsGet) {
    server.Route("*", "/m", FixtureResponse::Text("ok"));
    // Indices 0 to 7 choose the verbs in this order. Any other index, 8, 9 or negative, sends GET.
    // The path check shows the verb choice leaves the target alone.
    const std::pair<RequestMethod, const char*> cases[] = {
        {0, "GET"},   {1, "POST"},    {2, "HEAD"}, {3, "PUT"}, {4, "OPTIONS"}, {5, "DELETE"},
        {6, "TRACE"}, {7, "CONNECT"}, {8, "GET"},  {9, "GET"}, {-3, "GET"},
    };
    for (const auto& operation : kOperations) {
        for (const auto& [method, verb] : cases) {
            RequestOptions options;
            options.method = method;
            operation.run(server.Url("/m"), options, nullptr);
            EXPECT_EQ(Last().method, verb) << operation.name << " method " << method;
            EXPECT_EQ(Last().path, "/m") << operation.name << " method " << method;
        }
    }
}

TEST_F(HttpClientTest, FetchPostSendsTheBodyTextAndHandsItBack) {
    server.Route("POST", "/form", FixtureResponse::Text("done"));
    struct Case {
        const char* bodyText;
        const char* bodyBytes;
        const char* headers;
        const char* sent;
        const char* contentType;
    };
    // Row 2 shows that a non-empty bodyBytes is sent instead of bodyText. Row 3 shows that a
    // caller's Content-Type replaces the form type instead of adding a second one.
    // results.bodyBytes must echo what was sent.
    const Case cases[] = {
        {"stockcode=600000&time=6", "", "", "stockcode=600000&time=6", "application/x-www-form-urlencoded"},
        {"ignored", "raw=1", "", "raw=1", "application/x-www-form-urlencoded"},
        {"{}", "", "content-type: application/json", "{}", "application/json"},
    };
    for (const auto& c : cases) {
        RequestOptions options;
        options.method = kMethodPost;
        options.bodyText = c.bodyText;
        options.bodyBytes = c.bodyBytes;
        options.headers = c.headers;
        RequestResults results;
        EXPECT_EQ(HttpClient::Fetch(server.Url("/form"), options, &results), "done");
        EXPECT_EQ(Last().body, c.sent);
        EXPECT_EQ(results.bodyBytes, c.sent);
        EXPECT_EQ(Last().HeaderCount("Content-Type"), 1);
        EXPECT_EQ(Last().Header("Content-Type"), c.contentType);
    }
}

// Fetch drops a body on GET and reports none. FetchText sends it anyway, without adding a
// Content-Type.
TEST_F(HttpClientTest, FetchSendsNoBodyWithGetButFetchTextDoes) {
    server.Route("GET", "/g", FixtureResponse::Text("ok"));
    RequestOptions options;
    options.bodyText = "q=1";
    RequestResults results;
    HttpClient::Fetch(server.Url("/g"), options, &results);
    EXPECT_EQ(Last().body, "");
    EXPECT_EQ(results.bodyBytes, "");

    HttpClient::FetchText(server.Url("/g"), options);
    EXPECT_EQ(Last().body, "q=1");
    EXPECT_FALSE(Last().HasHeader("Content-Type"));
}

// A POST through FetchText gets the form Content-Type added. results.status holds the code and
// reason phrase from the status line.
TEST_F(HttpClientTest, RatingReportPostThroughFetchTextCarriesTheFormType) {
    server.Route("POST", "/ajax/ratingReport.php",
                 FixtureResponse::Text(R"({"data":[]})", "application/json"));
    RequestOptions options;
    options.method = kMethodPost;
    options.bodyText = "stockcode=600519&time=6&type=getRatingReport";
    RequestResults results;
    EXPECT_EQ(HttpClient::FetchText(server.Url("/ajax/ratingReport.php"), options, &results),
              R"({"data":[]})");
    EXPECT_EQ(Last().body, options.bodyText);
    EXPECT_EQ(Last().Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(results.status, "200 OK");
}

// --- Cookies -------------------------------------------------------------------

TEST_F(HttpClientTest, ReceivedCookiesAreCollectedAndMergedWithThoseSent) {
    FixtureResponse answer = FixtureResponse::Text("ok");
    answer.setCookies = {"a=1; path=/", "b=2", "c=deleted; expires=Thu, 01 Jan 1970 00:00:00 GMT"};
    server.Route("*", "/c", answer);
    struct Case {
        std::optional<std::string> cookies;
        bool merge;
        const char* sentHeader;
        const char* received;
    };
    // Received cookies are listed as name=value with attributes stripped. Without caller cookies,
    // even the expired "c=deleted" is listed. When merging, received values replace sent ones with
    // the same name (b=2), an expired received cookie removes its name (c goes), and sent-only
    // names follow after them (d=4). With merging off, only the server's list is reported.
    const Case cases[] = {
        {std::nullopt, true, "", "a=1; b=2; c=deleted"},
        {"b=0; c=3; d=4", true, "b=0; c=3; d=4", "a=1; b=2; d=4"},
        {"b=0; d=4", false, "b=0; d=4", "a=1; b=2; c=deleted"},
    };
    for (const auto& operation : kOperations) {
        for (const auto& c : cases) {
            RequestOptions options;
            options.cookies = c.cookies;
            options.mergeCookies = c.merge;
            RequestResults results;
            operation.run(server.Url("/c"), options, &results);
            EXPECT_EQ(Last().Header("Cookie"), c.sentHeader) << operation.name;
            EXPECT_EQ(results.cookiesReceived, c.received) << operation.name;
        }
    }
}

TEST_F(HttpClientTest, EmptyCookieTextCountsAsGivenOnlyWhereTheOperationSaysSo) {
    FixtureResponse answer = FixtureResponse::Text("ok");
    // The server sets the same pair twice, so any merge shows up as the repeat being dropped.
    answer.setCookies = {"a=1", "a=1"};
    server.Route("*", "/c", answer);
    RequestOptions options;
    options.cookies = "";
    RequestResults results;
    // Given cookies, even empty ones, are merged: the repeat goes.
    HttpClient::Fetch(server.Url("/c"), options, &results);
    EXPECT_EQ(results.cookiesReceived, "a=1");
    HttpClient::FetchByRequestObject(server.Url("/c"), options, &results);
    EXPECT_EQ(results.cookiesReceived, "a=1");
    // FetchText merges only a non-empty list.
    HttpClient::FetchText(server.Url("/c"), options, &results);
    EXPECT_EQ(results.cookiesReceived, "a=1; a=1");
    EXPECT_FALSE(Last().HasHeader("Cookie"));
}

// A "Cookie:" prefix in the cookie text must not produce a second header or a value beginning with
// "Cookie:".
TEST_F(HttpClientTest, CookieTextThatAlreadyNamesTheHeaderIsSentOnce) {
    server.Route("*", "/c", FixtureResponse::Text("ok"));
    for (const auto& operation : kOperations) {
        RequestOptions options;
        options.cookies = "Cookie: sid=abc";
        operation.run(server.Url("/c"), options, nullptr);
        EXPECT_EQ(Last().HeaderCount("Cookie"), 1) << operation.name;
        EXPECT_EQ(Last().Cookie("sid"), "abc") << operation.name;
    }
}

// With no cookie option, Fetch lets the session cookie from the redirect response travel to /home.
// Giving cookies, even an empty text, stops that.
TEST_F(HttpClientTest, FetchCarriesCookiesAlongARedirectOnlyWithoutCallerCookies) {
    FixtureResponse login = FixtureResponse::Redirect("/home");
    login.setCookies = {"session=s1; path=/"};
    server.Route("GET", "/login", login);
    server.Route("GET", "/home", FixtureResponse::Text("home"));

    EXPECT_EQ(HttpClient::Fetch(server.Url("/login")), "home");
    EXPECT_EQ(Last().Cookie("session"), "s1");

    RequestOptions options;
    options.cookies = "";
    EXPECT_EQ(HttpClient::Fetch(server.Url("/login"), options), "home");
    EXPECT_FALSE(Last().Cookie("session").has_value());
}

// Cookies live in the HttpRequestObject: they persist across calls that share it, while a call
// without requestObject starts with none.
TEST_F(HttpClientTest, RequestObjectKeepsCookiesBetweenRequests) {
    FixtureResponse login = FixtureResponse::Text("in");
    login.setCookies = {"token=t9; path=/"};
    server.Route("GET", "/login", login);
    server.Route("GET", "/me", FixtureResponse::Text("me"));

    HttpRequestObject object;
    ASSERT_TRUE(object.Valid());
    RequestOptions options;
    options.requestObject = &object;
    EXPECT_EQ(HttpClient::FetchByRequestObject(server.Url("/login"), options), "in");
    EXPECT_EQ(HttpClient::FetchByRequestObject(server.Url("/me"), options), "me");
    EXPECT_EQ(Last().Cookie("token"), "t9");

    // A fresh object starts without them.
    EXPECT_EQ(HttpClient::FetchByRequestObject(server.Url("/me")), "me");
    EXPECT_FALSE(Last().Cookie("token").has_value());
}

// Each step that uses a body, a proxy with credentials, HEAD or DELETE is followed by a plain GET.
// That GET must carry no body and no Proxy-Authorization, so no setting leaks from one call on a
// shared object into the next.
TEST_F(HttpClientTest, RequestObjectCarriesNothingElseFromTheRequestBefore) {
    // Every path: through the proxy the path is the full address.
    server.Route("*", "*",
                 [](const RecordedRequest& request) { return FixtureResponse::Text(request.method); });
    HttpRequestObject object;
    struct Step {
        RequestMethod method;
        const char* body;
        const char* user;
        const char* verb;
    };
    const Step steps[] = {
        {kMethodPost, "a=1", "pu", "POST"}, {kMethodGet, "", "", "GET"}, {kMethodHead, "", "", "HEAD"},
        {kMethodGet, "", "", "GET"},        {5, "x", "", "DELETE"},      {kMethodGet, "", "", "GET"},
    };
    for (const auto& step : steps) {
        RequestOptions options;
        options.requestObject = &object;
        options.method = step.method;
        options.bodyText = step.body;
        // A proxy is set only in the step with a user, and it points back at the fixture server
        // itself.
        options.proxy = *step.user ? "127.0.0.1:" + std::to_string(server.Port()) : "";
        options.proxyUser = step.user;
        options.proxyPassword = "pp";
        const std::string body = HttpClient::FetchByRequestObject(server.Url("/r"), options);
        EXPECT_EQ(Last().method, step.verb);
        EXPECT_EQ(body, step.method == kMethodHead ? "" : step.verb);
        EXPECT_EQ(Last().body, step.body) << step.verb;
        EXPECT_EQ(Last().HasHeader("Proxy-Authorization"), *step.user != '\0') << step.verb;
    }
}

// --- Redirects -------------------------------------------------------------------

TEST_F(HttpClientTest, RedirectsAreFollowedUnlessSwitchedOff) {
    // With noRedirect, the body is empty, only one request is made, and the Location header is
    // visible in responseHeaders. Otherwise the second request fetches /new. ClearRequests resets
    // the count for each run.
    server.Route("GET", "/old", FixtureResponse::Redirect("/new"));
    server.Route("GET", "/new", FixtureResponse::Text("new page"));
    for (const auto& operation : kOperations) {
        for (const bool noRedirect : {false, true}) {
            server.ClearRequests();
            RequestOptions options;
            options.noRedirect = noRedirect;
            RequestResults results;
            const std::string body = operation.run(server.Url("/old"), options, &results);
            EXPECT_EQ(body, noRedirect ? "" : "new page") << operation.name;
            EXPECT_EQ(server.RequestCount(), noRedirect ? 1u : 2u) << operation.name;
            EXPECT_EQ(results.responseHeaders.find("Location: /new") != std::string::npos, noRedirect)
                << operation.name;
        }
    }
}

TEST_F(HttpClientTest, FetchTextReportsTheRedirectTargetAndStatusLine) {
    // Even when the redirect goes to another host and is not followed, FetchText must report its
    // target in location and its status line in status.
    server.Route("GET", "/old", FixtureResponse::Redirect("http://elsewhere.example/x", 301));
    RequestOptions options;
    options.noRedirect = true;
    RequestResults results;
    HttpClient::FetchText(server.Url("/old"), options, &results);
    EXPECT_EQ(results.location, "http://elsewhere.example/x");
    EXPECT_EQ(results.status, "301 Moved Permanently");
}

// --- Status and failures -------------------------------------------------------

TEST_F(HttpClientTest, FetchTextStatusIsTheStatusLineOrTheFailedStage) {
    server.Route("GET", "/missing", FixtureResponse::Status(404, "gone"));
    FixtureResponse silent;
    silent.neverAnswer = true;
    server.Route("GET", "/silent", silent);
    struct Case {
        std::string url;
        std::string headers;
        bool normalise;
        const char* status;
        const char* text;
    };
    // The expected codes: a 404 keeps its status line and still returns the body. A non-http
    // scheme or text that is not a URL gives 701. A malformed header line with normalising off
    // gives 710. A closed port gives 711. A server that never answers gives 712 once stallTimeout
    // passes.
    const Case cases[] = {
        {server.Url("/missing"), "", true, "404 Not Found", "gone"},
        {"ftp://127.0.0.1/file", "", true, "701 解析URL地址失败!", ""},
        {"no address at all", "", true, "701 解析URL地址失败!", ""},
        {server.Url("/missing"), "not a header line", false, "710 设置协议头失败!", ""},
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", "", true, "711 发送请求失败!", ""},
        {server.Url("/silent"), "", true, "712 服务器未响应!", ""},
    };
    for (const auto& c : cases) {
        RequestOptions options;
        options.headers = c.headers;
        options.normaliseHeaderNames = c.normalise;
        options.stallTimeout = kShortTimeout;
        RequestResults results;
        EXPECT_EQ(HttpClient::FetchText(c.url, options, &results), c.text) << c.url;
        EXPECT_EQ(results.status, c.status) << c.url;
    }
}

// For every operation, a refused connection and a silent server must both end with an empty body
// and empty headers, not hang.
TEST_F(HttpClientTest, DeadOrSilentServersGiveEmptyResultsWithinTheStallTimeout) {
    FixtureResponse silent;
    silent.neverAnswer = true;
    server.Route("GET", "/silent", silent);
    const std::string urls[] = {server.Url("/silent"),
                                "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"};
    for (const auto& operation : kOperations) {
        for (const auto& url : urls) {
            RequestOptions options;
            options.stallTimeout = kShortTimeout;
            RequestResults results;
            EXPECT_EQ(operation.run(url, options, &results), "") << operation.name << " " << url;
            EXPECT_EQ(results.responseHeaders, "") << operation.name << " " << url;
        }
    }
}

// A job that stops (a cancel, a closing window) does not wait for a service
// that went quiet: the request under way gives up, and later ones fail at
// once, while requests of other threads go on.
TEST_F(HttpClientTest, AStoppedJobsRequestsGiveUpInsteadOfWaitingForTheService) {
    FixtureResponse silent;
    silent.neverAnswer = true;
    server.Route("GET", "/silent", silent);
    server.Route("GET", "/plain", FixtureResponse::Text("hello"));
    for (const auto& operation : kOperations) {
        std::atomic<bool> stop{false};
        std::string body = "unset";
        std::thread job([&] {
            // Binds this thread's requests to `stop` for the scope's lifetime.
            const RequestCancelScope scope(stop);
            body = operation.run(server.Url("/silent"), {}, nullptr);
        });
        // The pause lets the request reach its wait on the silent server before stop is set, so
        // the test checks that a request already waiting gives up.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto stopped = std::chrono::steady_clock::now();
        stop = true;
        job.join();
        // Far below the 30 s a silent service otherwise holds a request.
        EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(5)) << operation.name;
        EXPECT_EQ(body, "") << operation.name;

        // The flag is already set when this scope opens, so this request must fail without
        // fetching even a working page.
        std::thread later([&] {
            const RequestCancelScope scope(stop);
            body = operation.run(server.Url("/plain"), {}, nullptr);
        });
        later.join();
        EXPECT_EQ(body, "") << operation.name << ": started after the stop";
        EXPECT_EQ(operation.run(server.Url("/plain"), {}, nullptr), "hello")
            << operation.name << ": this thread has no stopped job";
    }
}

// A 4096-byte limit must reject the 5000-byte body both when Content-Length announces it and when
// chunks only reveal it while reading; FetchText reports 713. A limit of exactly 5000 must pass,
// so the limit is inclusive. The same results object is reused for both calls.
TEST_F(HttpClientTest, AnswersAboveTheSizeLimitCountAsFailures) {
    FixtureResponse sized = FixtureResponse::Text(std::string(5000, 'x'));
    FixtureResponse chunked = sized; // no length announced: cut off while reading
    chunked.chunkSize = 700;
    server.Route("GET", "/sized", sized);
    server.Route("GET", "/chunked", chunked);
    for (const auto& operation : kOperations) {
        for (const char* path : {"/sized", "/chunked"}) {
            RequestOptions options;
            options.maxResponseBytes = 4096;
            RequestResults results;
            EXPECT_EQ(operation.run(server.Url(path), options, &results), "") << operation.name << path;
            if (std::string(operation.name) == "FetchText") {
                EXPECT_EQ(results.status, "713 读取数据失败!") << path;
            }
            options.maxResponseBytes = 5000;
            EXPECT_EQ(operation.run(server.Url(path), options, &results).size(), 5000u)
                << operation.name << path;
        }
    }
}

TEST_F(HttpClientTest, ABodyThatStallsKeepsWhatArrived) {
    // Chunks of 6 bytes make "first-" the first chunk. Then the server goes quiet until
    // stallTimeout ends the read, and the part already received is kept as the body and in
    // responseBytes.
    FixtureResponse stalling = FixtureResponse::Text("first-rest");
    stalling.chunkSize = 6;
    stalling.stallAfterFirstChunk = true;
    server.Route("GET", "/stall", stalling);
    RequestOptions options;
    options.stallTimeout = kShortTimeout;
    RequestResults results;
    EXPECT_EQ(HttpClient::FetchText(server.Url("/stall"), options, &results), "first-");
    // The status line read after the failure replaces the read error.
    EXPECT_EQ(results.status, "200 OK");
    EXPECT_EQ(results.responseBytes, "first-");
    EXPECT_EQ(HttpClient::Fetch(server.Url("/stall"), options), "first-");
}

// --- FetchText specifics ----------------------------------------------------

TEST_F(HttpClientTest, FetchTextReadsTheCharsetThePageDeclares) {
    const std::string gbkPage = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=";
    struct Case {
        const char* name;
        std::string body;
        std::string expected;
    };
    // Expected choices: a meta charset in the first 1024 bytes is read without regard to case or
    // quoting, with gbk and gb2312 read as GBK, utf-8 kept, and big5 decoded as Big5. No
    // declaration, an unknown name, or a declaration starting past byte 1024 all fall back to GBK,
    // which garbles real UTF-8 bytes. responseBytes always stays raw.
    const Case cases[] = {
        {"gbk", gbkPage + "gbk\"></head>" + kGbkJiJin,
         "<html><head><meta http-equiv=\"Content-Type\" "
         "content=\"text/html; charset=gbk\"></head>基金"},
        {"gb2312", "<meta charset=\"gb2312\">" + kGbkJiJin, "<meta charset=\"gb2312\">基金"},
        {"upper-case GBK", "<META CHARSET=GBK>" + kGbkJiJin, "<META CHARSET=GBK>基金"},
        {"utf-8", "<meta charset=utf-8>基金", "<meta charset=utf-8>基金"},
        {"big5", "<meta charset='big5'>\xB0\xF2\xAA\xF7", "<meta charset='big5'>基金"},
        {"none, JSON", R"({"name":")" + kGbkJiJin + "\"}", R"({"name":"基金"})"},
        {"none, UTF-8 bytes taken as GBK", "基金", GbkToUtf8("基金")},
        {"unknown charset", "<meta charset=x-unheard-of>" + kGbkJiJin, "<meta charset=x-unheard-of>基金"},
        {"declared after the first 1024 bytes", std::string(1024, ' ') + "<meta charset=utf-8>" + kGbkJiJin,
         std::string(1024, ' ') + "<meta charset=utf-8>基金"},
    };
    for (const auto& c : cases) {
        server.Route("GET", "/page", FixtureResponse::Text(c.body, "text/html"));
        RequestResults results;
        EXPECT_EQ(HttpClient::FetchText(server.Url("/page"), {}, &results), c.expected) << c.name;
        EXPECT_EQ(results.responseBytes, c.body) << c.name;
    }
}

TEST_F(HttpClientTest, FetchTextDropsAKeepAliveLineFollowedByLineBreak) {
    server.Route("GET", "/k", FixtureResponse::Text("ok"));
    struct Case {
        const char* headers;
        bool defaults;
        bool connectionSent;
    };
    // Rows 1 and 3 differ only in addDefaultHeaders. With defaults on, a keep-alive line is
    // dropped even when it is the caller's only line. "Connection: close" is never dropped.
    const Case cases[] = {
        {"Connection: keep-alive", true, false},
        {"Accept: */*\r\nConnection: keep-alive\r\nX-A: 1", false, false},
        {"Connection: keep-alive", false, true}, // last line: no line break follows it
        {"Connection: close", true, true},
    };
    for (const auto& c : cases) {
        RequestOptions options;
        options.headers = c.headers;
        options.addDefaultHeaders = c.defaults;
        HttpClient::FetchText(server.Url("/k"), options);
        EXPECT_EQ(Last().HasHeader("Connection"), c.connectionSent) << c.headers;
    }
}

// Basic authorization is sent only when both user and password are non-empty; clearing the
// password removes the header.
TEST_F(HttpClientTest, FetchTextSendsServerCredentialsOnlyWhenBothAreGiven) {
    server.Route("GET", "/auth", FixtureResponse::Text("ok"));
    RequestOptions options;
    options.serverUser = "user";
    options.serverPassword = "pass";
    HttpClient::FetchText(server.Url("/auth"), options);
    EXPECT_EQ(Last().Header("Authorization"), "Basic dXNlcjpwYXNz");

    options.serverPassword.clear();
    HttpClient::FetchText(server.Url("/auth"), options);
    EXPECT_FALSE(Last().HasHeader("Authorization"));
}

TEST_F(HttpClientTest, FetchLocalTextReadsTheBodyAsGbk) {
    // FetchLocalText decodes the body as GBK even though the page declares no charset.
    server.Route("GET", "/local", FixtureResponse::Text("jj=" + kGbkJiJin));
    EXPECT_EQ(HttpClient::FetchLocalText(server.Url("/local")), "jj=基金");
}

// --- Proxies -------------------------------------------------------------------

TEST_F(HttpClientTest, AProxyReceivesTheFullAddress) {
    // The fixture server plays the proxy, so it receives the absolute URL as the target. The route
    // is keyed on the full address without the query.
    const std::string target = "http://fund.example.invalid/data/x?y=1";
    server.Route("*", "http://fund.example.invalid/data/x", FixtureResponse::Text("via proxy"));
    const std::string proxy = "127.0.0.1:" + std::to_string(server.Port());
    for (const auto& operation : kOperations) {
        RequestOptions options;
        options.proxy = proxy;
        options.proxyUser = "pu";
        options.proxyPassword = "pp";
        EXPECT_EQ(operation.run(target, options, nullptr), "via proxy") << operation.name;
        EXPECT_EQ(Last().target, target) << operation.name;
    }
    // The request object credits the proxy with its proxy credentials.
    EXPECT_EQ(Last().Header("Proxy-Authorization"), "Basic cHU6cHA=");
}

// --- Threads ---------------------------------------------------------------------

TEST_F(HttpClientTest, RequestsOnSeveralThreadsAtOnceKeepTheirOwnAnswers) {
    // Each server reply echoes the query, and each thread uses operation i % 3, so all three run
    // twice at once. Answers are stored by index, so a reply delivered to the wrong thread shows
    // as a mismatch.
    server.Route("GET", "/echo",
                 [](const RecordedRequest& request) { return FixtureResponse::Text(request.query); });
    constexpr int kThreads = 6;
    std::vector<std::string> answers(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            const std::string url = server.Url("/echo?" + std::to_string(i));
            answers[i] = kOperations[i % 3].run(url, {}, nullptr);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(answers[i], std::to_string(i));
    }
}

// --- Server time ----------------------------------------------------------------

TEST_F(HttpClientTest, ServerTimeIsTheDateHeaderInBeijingTime) {
    struct Case {
        const char* date;
        QDateTime expected;
    };
    // ServerTime must send HEAD and shift the GMT Date header to UTC+8. 02:00 GMT becomes 10:00
    // the same day, and 20:30:15 GMT on a year's last day becomes 04:30:15 on the next day of the
    // next year. An unparseable Date gives an invalid QDateTime.
    const Case cases[] = {
        {"Tue, 01 Dec 2020 02:00:00 GMT",
         QDateTime(QDate(2020, 12, 1), QTime(10, 0, 0), Qt::OffsetFromUTC, 8 * 3600)},
        {"Thu, 31 Dec 2020 20:30:15 GMT",
         QDateTime(QDate(2021, 1, 1), QTime(4, 30, 15), Qt::OffsetFromUTC, 8 * 3600)},
        {"not a date", QDateTime()},
    };
    for (const auto& c : cases) {
        FixtureResponse answer = FixtureResponse::Text("");
        answer.headers = {{"Date", c.date}};
        server.Route("GET", "/", answer);
        const QDateTime time = HttpClient::ServerTime(server.Url("/"));
        EXPECT_EQ(Last().method, "HEAD");
        EXPECT_EQ(time.isValid(), c.expected.isValid()) << c.date;
        if (c.expected.isValid()) {
            EXPECT_EQ(time.date(), c.expected.date()) << c.date;
            EXPECT_EQ(time.time(), c.expected.time()) << c.date;
            EXPECT_EQ(time.offsetFromUtc(), 8 * 3600) << c.date;
        }
    }
}

} // namespace
} // namespace fs
