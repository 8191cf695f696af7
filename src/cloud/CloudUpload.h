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
std::string UploadDoneLogLine(std::string_view now, std::size_t count);

struct UploadPacing {
    // Pause before and after each statement, sparing the shared server.
    std::chrono::milliseconds pause{10};
};

// Sends the statements one after the other on the calling thread, reporting
// each one; stops early when `stop` becomes true. Gives how many were sent
// successfully.
std::size_t SendUploadStatements(CloudClient& client, const std::vector<std::string>& statements,
                                 const std::function<void(const UploadStep&)>& report,
                                 const std::atomic<bool>* stop = nullptr, UploadPacing pacing = {});

} // namespace fs
