/*
 * Owns a background thread that calls CheckServer on the shared client, first right away and then
 * once per period, until the CloudWatch is destroyed. Construction calls StopChecking(false)
 * before starting the thread, and the destructor calls StopChecking() before requesting the stop
 * and joining.
 */
#include "cloud/CloudWatch.h"

#include "cloud/CloudClient.h"

#include <pthread.h>

namespace fs {

CloudWatch::CloudWatch(std::shared_ptr<CloudClient> client, std::chrono::milliseconds period)
    : client_(std::move(client)), period_(period) {
    client_->StopChecking(false);
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

CloudWatch::~CloudWatch() {
    client_->StopChecking();
    thread_.request_stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void CloudWatch::Run(std::stop_token stop) {
    // Named, so a thread left running after closing would show up by name.
    pthread_setname_np(pthread_self(), "cloud-check");
    while (!stop.stop_requested()) {
        client_->CheckServer();
        std::unique_lock lock(mutex_);
        // The predicate is always false, so the wait ends only when the period runs out or the
        // stop token is triggered, never on a plain notify.
        wake_.wait_for(lock, stop, period_, [] { return false; });
    }
}

} // namespace fs
