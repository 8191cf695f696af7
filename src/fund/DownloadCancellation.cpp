/*
 * Keeps two flags under one mutex so that Cancel and BeginWriting cannot both succeed: whichever
 * takes the lock first decides whether the download stops or writes.
 */
#include "fund/DownloadCancellation.h"

namespace fs {

bool DownloadCancellation::Cancel() {
    std::lock_guard lock(mutex_);
    if (writing_) {
        return false;
    }
    cancelled_ = true;
    return true;
}

bool DownloadCancellation::IsCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool DownloadCancellation::BeginWriting() {
    std::lock_guard lock(mutex_);
    if (cancelled_) {
        return false;
    }
    writing_ = true;
    return true;
}

} // namespace fs
