#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

class CloudClient;

// The rank upload runs only for the exact access code (no trimming).
bool UploadAccessGranted(std::string_view typedCode, std::string_view accessCode);

// One tick of the upload timer, which runs every 10 seconds: true when the
// upload is due (the counter is then reset), else the counter grows by 10.
// `hoursText` is the 上传间隔 box.
bool UploadTimerTick(std::int64_t& secondsCounter, std::string_view hoursText);

// The upload timer runs only once the interval box holds a positive number.
bool UploadTimerWanted(std::string_view hoursText);
inline constexpr int kUploadTimerPeriodMs = 10000;

struct UploadStep {
    bool sent = false;
    std::size_t number = 0; // 1-based
    std::size_t total = 0;
};

// The progress label's text for one step.
std::string UploadProgressText(const UploadStep& step);

// The server-log lines of an upload run.
std::string UploadStartLogLine(std::string_view now);
std::string UploadReadyLogLine(std::string_view now);

struct UploadPacing {
    // Pause before and after each statement, sparing the shared server.
    std::chrono::milliseconds pause{10};
};

// What an upload delivered. Only what the server accepted counts as
// uploaded; records that did not arrive (no connection, the server went away,
// stopped early) are `kept` to be sent first next time. Records the server
// refused would be refused again and are dropped.
struct UploadOutcome {
    std::size_t total = 0;
    std::size_t accepted = 0;
    std::size_t refused = 0;
    std::vector<std::string> kept;
    std::string error; // the reason of the first failure
};

// "上传了12385只基金，7615只失败，下次上传时补传。" (the failure parts only when
// there are failures).
std::string UploadSummaryText(const UploadOutcome& outcome);
std::string UploadDoneLogLine(std::string_view now, const UploadOutcome& outcome);

// Sends the statements one after the other on the calling thread, reporting
// each one; stops early when `stop` becomes true. Once the server is known to
// be away the rest are kept unsent instead of failing one by one.
UploadOutcome SendUploadStatements(CloudClient& client, std::vector<std::string> statements,
                                   const std::function<void(const UploadStep&)>& report,
                                   const std::atomic<bool>* stop = nullptr, UploadPacing pacing = {});

// One upload run as the window and the command line do it: the records kept
// at `backlogPath` by earlier runs go first, then `statements`; what is kept
// this time replaces the file (an empty backlog removes it).
UploadOutcome RunUpload(CloudClient& client, std::vector<std::string> statements,
                        const std::string& backlogPath, const std::function<void(const UploadStep&)>& report,
                        const std::atomic<bool>* stop = nullptr, UploadPacing pacing = {});

} // namespace fs
