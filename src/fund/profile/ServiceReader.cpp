/*
 * Makes GET requests through one request object per scheme, host and port, created on first use
 * and owned by connections_ for the reader's life. Get counts the request and fetches it through
 * HttpClient. It keeps the body and the declared charset only for a 2xx status. GetText and
 * GetPage decode that body in the answer's charset or a fallback.
 */
#include "fund/profile/ServiceReader.h"

#include "toolkit/CharsetText.h"
#include "toolkit/Encoding.h"
#include "toolkit/HttpClient.h"
#include "toolkit/HttpHeaders.h"
#include "toolkit/HttpRequestObject.h"
#include "toolkit/TextHelpers.h"

namespace fs {

namespace {

// "scheme://host:port" of a URL: the key of its connection.
std::string HostKey(std::string_view url) {
    const std::size_t scheme = url.find("://");
    // Without "://", the key is the text from the start up to the first "/", "?" or "#".
    const std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    // Lowering makes hosts that differ only in case share one connection; the port stays part of
    // the key.
    return http::Lower(url.substr(0, hostEnd));
}

} // namespace

ServiceReader::ServiceReader() = default;
ServiceReader::~ServiceReader() = default;

HttpRequestObject& ServiceReader::ConnectionFor(std::string_view url) {
    const std::string key = HostKey(url);
    auto found = connections_.find(key);
    if (found == connections_.end()) {
        // The map owns each object through unique_ptr, so the reference returned stays valid as
        // later hosts are added.
        found = connections_.emplace(key, std::make_unique<HttpRequestObject>()).first;
    }
    return *found->second;
}

ServiceAnswer ServiceReader::Get(std::string_view url) {
    ++requests_;
    HttpRequestObject& connection = ConnectionFor(url);
    RequestOptions options;
    // A connection that is not Valid is withheld, and nullptr is passed in its place.
    options.requestObject = connection.Valid() ? &connection : nullptr;
    RequestResults results;
    std::string body = HttpClient::Fetch(url, options, &results);
    ServiceAnswer answer;
    const int status = AnswerStatusCode(results.responseHeaders);
    // The request is counted even when it fails; a status outside 200 to 299 leaves both body and
    // charset empty.
    if (status < 200 || status > 299) {
        return answer;
    }
    answer.body = std::move(body);
    answer.charset = ContentTypeCharset(results.responseHeaders);
    return answer;
}

std::string ServiceReader::GetText(std::string_view url, std::string_view fallbackCharset) {
    const ServiceAnswer answer = Get(url);
    return DecodeAnswer(answer.body, answer.charset.empty() ? fallbackCharset : answer.charset);
}

std::string ServiceReader::GetPage(std::string_view url) {
    const ServiceAnswer answer = Get(url);
    std::string charset = answer.charset;
    if (charset.empty()) {
        // When the headers name no charset, the page's own declaration is read from the body.
        charset = http::Lower(MetaCharset(answer.body));
    }
    return DecodeAnswer(answer.body, charset.empty() ? std::string_view("utf-8") : std::string_view(charset));
}

} // namespace fs
