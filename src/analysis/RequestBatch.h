#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace fs {

// How a batch of requests reports and is stopped: `progress` is called
// before each request with the number done and the total (on the thread the
// batch runs on), and the batch ends early once `cancel` is set.
struct RequestBatch {
    std::function<void(int done, int total, const std::string& item)> progress;
    const std::atomic<bool>* cancel = nullptr;

    bool Cancelled() const { return cancel != nullptr && cancel->load(); }
    void Report(int done, int total, const std::string& item) const {
        if (progress) {
            progress(done, total, item);
        }
    }
};

} // namespace fs
