#pragma once

#include <QMetaObject>

#include <functional>
#include <mutex>

namespace fs::gui {

// How a worker thread reaches the object that started it: post() queues a
// call to the owner's thread, and does nothing once the owner has let go
// (cancelled, or destroyed), so a worker finishing late never touches an
// object that is gone.
template <typename Owner> class WorkerMailbox {
public:
    void setOwner(Owner* owner) {
        std::lock_guard lock(mutex_);
        owner_ = owner;
    }

    void post(std::function<void(Owner&)> call) {
        std::lock_guard lock(mutex_);
        if (owner_ == nullptr) {
            return;
        }
        // Dropped as well if the owner goes before it is delivered.
        Owner* target = owner_;
        QMetaObject::invokeMethod(
            target, [target, call = std::move(call)] { call(*target); }, Qt::QueuedConnection);
    }

    void letGo() { setOwner(nullptr); }

private:
    std::mutex mutex_;
    Owner* owner_ = nullptr;
};

} // namespace fs::gui
