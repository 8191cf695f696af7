#pragma once

#include "toolkit/RequestOptions.h"

#include <QDateTime>
#include <string>
#include <string_view>

// The blocking request operations through which every feature talks to the
// fund-data services. Each takes a full URL (service base addresses come from
// ServiceUrl) and only that in ordinary use; the options, and each
// operation's own defaults, decide what goes on the wire.
//
// Every call is self-contained: nothing is cached and there is no cookie
// store (cookies live only in the caller's RequestOptions::cookies and
// RequestResults::cookiesReceived), unless the caller passes a request
// object (RequestOptions::requestObject) to Fetch or FetchByRequestObject:
// requests on one object share its open connections and cookies. Calls block, so run them off the UI
// thread; separate calls may run on separate threads at once. Certificates
// are verified, every call is bounded by a connect and stall timeout, and an
// answer above RequestOptions::maxResponseBytes counts as a failure.
namespace fs {

class HttpClient {
public:
    // The body bytes; empty when nothing arrived. Sends, unless the caller
    // set them, "Accept: */*", a Referer of the URL, "Accept-Language: zh-cn"
    // (and a form Content-Type for a POST) with the agent
    // "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)". A failed transfer
    // yields whatever body arrived, possibly none.
    static std::string Fetch(std::string_view url, const RequestOptions& options = {},
                             RequestResults* results = nullptr);

    // The body as UTF-8 text, read in the character set a <meta> tag of the
    // page declares, or as GBK when it declares none, "gbk" or "gb2312".
    // Empty on every failure before the answer; results->status then names
    // the stage that failed. Times out after timeoutSeconds (default 30).
    static std::string FetchText(std::string_view url, const RequestOptions& options = {},
                                 RequestResults* results = nullptr);

    // The body bytes, on a fresh request object or on options.requestObject.
    // results->statusCode is the HTTP status. Times out after timeoutSeconds
    // (default 15).
    static std::string FetchByRequestObject(std::string_view url, const RequestOptions& options = {},
                                            RequestResults* results = nullptr);

    // Fetch with every option at its default, the body read as GBK text.
    static std::string FetchLocalText(std::string_view url);

    // The date and time of the Date header of a HEAD request to the URL, in
    // UTC+8 (Beijing time). Invalid when no readable Date header came back.
    static QDateTime ServerTime(std::string_view url);
};

} // namespace fs
