#pragma once

#include <atomic>

// Lets a job stop the requests its thread makes. The request operations
// block, and a service that has gone quiet would hold a job (and whoever
// waits for it, such as a window that closes) until the stall timeout;
// instead, while a scope is open on a thread, every request made there
// gives up within a poll tick (about 50 ms) once the scope's flag is set,
// and a request started after that fails at once, as if nothing answered.
namespace fs {

class RequestCancelScope {
public:
    // `stop` must outlive the scope. Scopes nest: the innermost one counts,
    // and closing it brings the outer one back.
    explicit RequestCancelScope(const std::atomic<bool>& stop);
    ~RequestCancelScope();

    RequestCancelScope(const RequestCancelScope&) = delete;
    RequestCancelScope& operator=(const RequestCancelScope&) = delete;

private:
    const std::atomic<bool>* outer_;
};

// True when a scope is open on this thread and its flag is set.
bool RequestsCancelledOnThisThread();

} // namespace fs
