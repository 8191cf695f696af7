#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace fs {

class HttpRequestObject;

// One answer of a service as the profile passes take it.
struct ServiceAnswer {
    // The body bytes of a 2xx answer; empty for anything else (an error
    // page, a redirect to one, no answer), so a withdrawn service reads as
    // "nothing" and its error page is never taken for data.
    std::string body;
    // The charset the Content-Type header declares, lower case; empty when none.
    std::string charset;
};

// The strictly sequential requests of one profile run. Every host keeps one
// connection open from request to request (the services ban clients that
// open many), so each request costs one round trip, not two. Use it from
// one thread at a time.
class ServiceReader {
public:
    ServiceReader();
    ~ServiceReader();
    ServiceReader(const ServiceReader&) = delete;
    ServiceReader& operator=(const ServiceReader&) = delete;

    // A GET of the URL with the request operation's default headers.
    ServiceAnswer Get(std::string_view url);

    // The body as text: in the declared charset when the answer names one,
    // else in `fallbackCharset` ("gbk" or "utf-8").
    std::string GetText(std::string_view url, std::string_view fallbackCharset);

    // The body of an HTML page as text, in the charset the answer declares
    // (Content-Type header, then a <meta> tag), else as UTF-8.
    std::string GetPage(std::string_view url);

    // Requests made so far (for the progress of a run).
    int RequestCount() const { return requests_; }

private:
    HttpRequestObject& ConnectionFor(std::string_view url);

    std::map<std::string, std::unique_ptr<HttpRequestObject>, std::less<>> connections_;
    int requests_ = 0;
};

} // namespace fs
