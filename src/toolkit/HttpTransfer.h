#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One HTTP exchange on libcurl, the transport under the three request
// operations of HttpClient. The operations decide every header; this layer
// only keeps libcurl from adding its own (Accept, Content-Type, Expect) and
// enforces the time and size limits.
namespace fs::http {

struct WireRequest {
    std::string url;
    std::string verb = "GET";
    // Complete "Name: value" lines, sent in this order.
    std::vector<std::string> headers;
    bool sendBody = false;
    std::string body;
    bool followRedirects = true;
    // Cookies set by one answer go back with the next request of the same
    // exchange (a redirect) or of the same request object.
    bool cookieEngine = false;
    std::string proxy; // host:port, empty for none
    std::string proxyUser;
    std::string proxyPassword;
    std::string serverUser;
    std::string serverPassword;
    std::chrono::milliseconds stallTimeout{30000};
    std::uint64_t maxResponseBytes = std::uint64_t{256} << 20;
};

enum class TransferOutcome {
    SetupFailed, // the transfer could not be prepared
    NotSent,     // no connection, or the request could not be written
    NoResponse,  // the request went out but no answer head came back
    BodyFailed,  // the answer head came, the body broke off
    TooLarge,    // the answer exceeded maxResponseBytes
    Complete,
};

struct WireResponse {
    TransferOutcome outcome = TransferOutcome::SetupFailed;
    // Status line and header lines of the final answer, each ending in
    // CR LF, then the blank line.
    std::string rawHeaders;
    std::string body;
    int statusCode = 0;
};

// libcurl's process-wide set-up, done once; false when it failed.
bool TransportReady();

// True for a header line that can go on the wire as it is: a name, a colon,
// and no CR or LF anywhere.
bool IsSendableHeaderLine(std::string_view line);

// The libcurl handles of an exchange. Kept between exchanges (as
// HttpRequestObject does), they carry cookies and open connections over.
struct TransferHandles {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    bool cookieEngineOn = false;
    TransferHandles() = default;
    TransferHandles(const TransferHandles&) = delete;
    TransferHandles& operator=(const TransferHandles&) = delete;
    ~TransferHandles();
};
using TransferHandlesPtr = std::unique_ptr<TransferHandles>;

// Null when libcurl cannot provide them.
TransferHandlesPtr CreateTransferHandles();

// Runs one exchange, on `reused` handles or on fresh ones.
WireResponse Perform(const WireRequest& request, TransferHandles* reused = nullptr);

// The URL with spaces, control bytes and non-ASCII bytes after the host
// percent-encoded, as the wire needs it.
std::string WireUrl(std::string_view url);

// Raw header bytes as program text: UTF-8 as is, anything else read as GBK.
std::string HeaderText(std::string_view raw);

} // namespace fs::http
