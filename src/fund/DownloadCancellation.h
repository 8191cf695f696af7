#pragma once

#include <mutex>

namespace fs {

// Lets the user stop a download that runs on another thread, up to the
// moment it starts writing the tables. From then on the writing runs to its
// end, so the tables are either untouched or wholly replaced.
class DownloadCancellation {
public:
    // Asks the download to stop. False when it is already writing (or done):
    // it then finishes as if nothing had been asked.
    bool Cancel();
    bool IsCancelled() const;

    // Called by the download before it touches the tables: false when it was
    // cancelled; after true, Cancel() refuses.
    bool BeginWriting();

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    bool writing_ = false;
};

} // namespace fs
