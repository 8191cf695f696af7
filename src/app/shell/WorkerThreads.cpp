/*
 * Starts named worker threads and keeps each one with a shared "ended" flag, so finished workers
 * are joined cheaply on the next start and the rest are joined on joinAll().
 */
#include "shell/WorkerThreads.h"

#include <pthread.h>

#include <algorithm>
#include <system_error>

namespace fs::gui {

bool WorkerThreads::start(std::function<void()> work) {
    // Reaping first keeps the list from growing with threads that have already ended.
    joinEnded();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    try {
        workers_.push_back({std::thread([ended, work = std::move(work)] {
                                // Named, so a test (or a look at the process) can
                                // tell the window's workers apart.
                                pthread_setname_np(pthread_self(), kWorkerThreadName);
                                work();
                                // The flag is set after work returns, so a join on a flagged
                                // thread waits only for its exit.
                                ended->store(true);
                            }),
                            ended});
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WorkerThreads::joinEnded() {
    // Running workers move to the front and ended ones to the back; only the back part is joined
    // and erased.
    const auto ended = std::partition(workers_.begin(), workers_.end(),
                                      [](const Worker& worker) { return !worker.ended->load(); });
    for (auto worker = ended; worker != workers_.end(); ++worker) {
        worker->thread.join();
    }
    workers_.erase(ended, workers_.end());
}

void WorkerThreads::joinAll() {
    // Blocks until every worker, running or not, has returned.
    for (Worker& worker : workers_) {
        worker.thread.join();
    }
    workers_.clear();
}

} // namespace fs::gui
