/*
 * Keeps, per thread, a pointer to the innermost open scope's stop flag; each scope saves the
 * previous pointer and restores it when destroyed.
 */
#include "toolkit/RequestCancellation.h"

namespace fs {

namespace {

thread_local const std::atomic<bool>* currentStop = nullptr;

} // namespace

RequestCancelScope::RequestCancelScope(const std::atomic<bool>& stop) : outer_(currentStop) {
    currentStop = &stop;
}

RequestCancelScope::~RequestCancelScope() {
    currentStop = outer_;
}

bool RequestsCancelledOnThisThread() {
    return currentStop != nullptr && currentStop->load();
}

} // namespace fs
