#pragma once

#include "shell/WorkerMailbox.h"
#include "shell/WorkerThreads.h"

#include "toolkit/RequestCancellation.h"

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

namespace fs::gui {

// What a job's worker shares with the object that started it: the mailbox
// that carries its results to the owner, and the flag that stops it.
template <typename Owner> struct WorkerJobState : WorkerMailbox<Owner> {
    // Set when the owner lets go of the job. Requests the worker makes give
    // up within a poll tick from then on; longer steps ask it themselves.
    std::atomic<bool> stopped{false};
};

// The running job of a controller, from start to release: the worker runs
// on a thread of the controller's own and reaches it only through the
// state's mailbox; releasing lets go of the mailbox (whatever the worker
// still posts is dropped) and stops the worker's requests. A cancel in the
// window only releases, so the window never waits; closing the window
// stops: release, then wait for the worker, which takes a poll tick.
template <typename Owner, typename State> class WorkerJob {
public:
    using Work = std::function<void(const std::shared_ptr<State>&)>;

    explicit WorkerJob(Owner& owner) : owner_(owner) {}
    ~WorkerJob() { stop(); }

    WorkerJob(const WorkerJob&) = delete;
    WorkerJob& operator=(const WorkerJob&) = delete;

    bool running() const { return state_ != nullptr; }
    // The running job's state; null when none runs.
    const std::shared_ptr<State>& state() const { return state_; }
    // Whether a result posted by `state`'s worker still belongs to the running job.
    bool isCurrent(const std::shared_ptr<State>& state) const { return state != nullptr && state == state_; }

    // Makes `state` the running job and runs `work` with it on a worker
    // thread. False when no thread could be made: the job is then still the
    // running one, for the caller to finish and release.
    bool start(std::shared_ptr<State> state, Work work) {
        static_assert(std::is_base_of_v<WorkerJobState<Owner>, State>);
        state->setOwner(&owner_);
        state_ = state;
        return threads_.start([state = std::move(state), work = std::move(work)] {
            const RequestCancelScope scope(state->stopped);
            work(state);
        });
    }

    // Lets go of the running job without waiting for its worker.
    void release() {
        if (state_) {
            state_->stopped = true;
            state_->letGo();
            state_.reset();
        }
    }

    // Releases and waits for every worker this job helper started.
    void stop() {
        release();
        threads_.joinAll();
    }

private:
    Owner& owner_;
    std::shared_ptr<State> state_;
    WorkerThreads threads_;
};

} // namespace fs::gui
