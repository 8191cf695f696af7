/*
 * Creates its transfer handles at construction and keeps them, so every request made through one
 * object reuses the same libcurl handles. Moving the object hands them over, and Valid and
 * Transfer then report the moved-from object as having none.
 */
#include "toolkit/HttpRequestObject.h"

#include "toolkit/HttpTransfer.h"

namespace fs {

struct HttpRequestObject::Handle {
    http::TransferHandlesPtr transfer = http::CreateTransferHandles();
};

HttpRequestObject::HttpRequestObject() : handle_(std::make_unique<Handle>()) {}

HttpRequestObject::~HttpRequestObject() = default;
HttpRequestObject::HttpRequestObject(HttpRequestObject&&) noexcept = default;
HttpRequestObject& HttpRequestObject::operator=(HttpRequestObject&&) noexcept = default;

bool HttpRequestObject::Valid() const {
    return handle_ && handle_->transfer != nullptr;
}

http::TransferHandles* HttpRequestObject::Transfer() const {
    return handle_ ? handle_->transfer.get() : nullptr;
}

} // namespace fs
