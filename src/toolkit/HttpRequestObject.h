#pragma once

#include <chrono>
#include <memory>

// A request object that outlives single requests: requests made on it with
// HttpClient::FetchByRequestObject share its cookies, its open connections
// and its timeout. Use it from one thread at a time.
namespace fs {

namespace http {
struct TransferHandles;
}

class HttpRequestObject {
public:
    HttpRequestObject();
    ~HttpRequestObject();
    HttpRequestObject(HttpRequestObject&&) noexcept;
    HttpRequestObject& operator=(HttpRequestObject&&) noexcept;
    HttpRequestObject(const HttpRequestObject&) = delete;
    HttpRequestObject& operator=(const HttpRequestObject&) = delete;

    // False when the underlying transfer handle could not be created.
    bool Valid() const;

    // The transfer handles, for the request code.
    http::TransferHandles* Transfer() const;

    // The timeout requests keep when they leave it alone (timeout -1).
    std::chrono::milliseconds Timeout() const { return timeout_; }
    void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    std::chrono::milliseconds timeout_{30000};
};

} // namespace fs
