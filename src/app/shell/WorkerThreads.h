#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace fs::gui {

// The name every worker thread of the window carries.
inline constexpr char kWorkerThreadName[] = "fs-job";

// The worker threads of one owner, joined by it: no worker is detached, so
// none outlives the window that started it (nor main). A worker that has
// ended is joined when the next one starts; the rest when the owner calls
// joinAll() or goes. Whoever joins tells the workers to stop first (see
// RequestCancelScope), so a join waits a poll tick, not a service.
class WorkerThreads {
public:
    WorkerThreads() = default;
    ~WorkerThreads() { joinAll(); }

    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Runs `work` on a new thread; false when none could be made (nothing runs).
    bool start(std::function<void()> work);
    void joinAll();
    // Workers not yet joined, running or ended.
    std::size_t count() const { return workers_.size(); }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    void joinEnded();

    std::vector<Worker> workers_;
};

} // namespace fs::gui
