/*
 * Provides the access check, the interval timer, the progress and log texts, and the sending loop
 * of the rank upload. RunUpload puts the statements kept on disk by earlier runs ahead of the new
 * ones and hands them all to SendUploadStatements. That function executes them one at a time,
 * counting what was accepted and refused and collecting in `kept` what may not have arrived.
 * RunUpload then writes `kept` back as the next backlog.
 */
#include "cloud/CloudUpload.h"

#include "cloud/CloudClient.h"
#include "cloud/CloudPopularity.h"
#include "cloud/UploadBacklog.h"
#include "toolkit/NumberText.h"

#include <algorithm>
#include <iterator>
#include <thread>

namespace fs {

// An empty access code grants nothing, not even to an empty typed code.
bool UploadAccessGranted(std::string_view typedCode, std::string_view accessCode) {
    return !accessCode.empty() && typedCode == accessCode;
}

// The counter is checked before it grows. With "2" the limit is 7200 seconds: a counter of 7200 is
// not past it and becomes 7210, so the next tick returns true and resets it to 0. That is one
// upload about every 7210 seconds of ticks.
bool UploadTimerTick(std::int64_t& secondsCounter, std::string_view hoursText) {
    const std::int64_t hours = WholeNumberOf(hoursText);
    if (GreaterThan(static_cast<double>(secondsCounter) - static_cast<double>(hours) * 3600.0, 0.0)) {
        secondsCounter = 0;
        return true;
    }
    secondsCounter += 10;
    return false;
}

bool UploadTimerWanted(std::string_view hoursText) {
    return NumberOf(hoursText) > 0;
}

// The flag text of `sent` comes first, then the 1-based number and the total, for example "…
// 3/100".
std::string UploadProgressText(const UploadStep& step) {
    return "正在上传排位数据： " + std::string(FlagText(step.sent)) + " " +
           FormatNumber(static_cast<std::int64_t>(step.number)) + "/" +
           FormatNumber(static_cast<std::int64_t>(step.total));
}

std::string UploadStartLogLine(std::string_view now) {
    return std::string(now) + "：正在下载新的数据、并排序。\r\n";
}

std::string UploadReadyLogLine(std::string_view now) {
    return std::string(now) + "：数据与排序已处理。\r\n";
}

// The accepted count always appears. The kept part is added only when `kept` is non-empty, and the
// refused part only when some were refused.
std::string UploadSummaryText(const UploadOutcome& outcome) {
    auto count = [](std::size_t n) { return FormatNumber(static_cast<std::int64_t>(n)); };
    std::string text = "上传了" + count(outcome.accepted) + "只基金";
    if (!outcome.kept.empty()) {
        text += "，" + count(outcome.kept.size()) + "只失败，下次上传时补传";
    }
    if (outcome.refused > 0) {
        text += "，" + count(outcome.refused) + "只被服务器拒绝";
    }
    return text + "。";
}

// The time is followed by the summary, then the first failure's reason when there is one, and
// finally a blank line that separates runs in the log.
std::string UploadDoneLogLine(std::string_view now, const UploadOutcome& outcome) {
    std::string line = std::string(now) + UploadSummaryText(outcome) + "\r\n";
    if (!outcome.error.empty()) {
        line += "失败原因：" + outcome.error + "\r\n";
    }
    return line + "\r\n";
}

// The statements are taken by value so the unsent ones can be moved into `kept` without copying.
// `stop` is read only between statements, so a statement already executing is never cut short.
UploadOutcome SendUploadStatements(CloudClient& client, std::vector<std::string> statements,
                                   const std::function<void(const UploadStep&)>& report,
                                   const std::atomic<bool>* stop, UploadPacing pacing) {
    UploadOutcome outcome;
    outcome.total = statements.size();
    for (std::size_t i = 0; i < outcome.total; ++i) {
        const bool stopped = stop != nullptr && stop->load();
        if (stopped || !client.IsAnswering()) {
            if (outcome.error.empty()) {
                outcome.error = stopped ? std::string("上传被中止") : client.LastError();
            }
            // Everything from the current index on is kept unsent, and none of it is reported as a
            // step.
            std::move(statements.begin() + static_cast<std::ptrdiff_t>(i), statements.end(),
                      std::back_inserter(outcome.kept));
            break;
        }
        // The pause comes both before and after each statement. At the default 10 ms, 10,000
        // statements spend at least 200 seconds pausing.
        std::this_thread::sleep_for(pacing.pause);
        UploadStep step;
        step.sent = client.Execute(statements[i]);
        step.number = i + 1;
        step.total = outcome.total;
        if (step.sent) {
            ++outcome.accepted;
        } else {
            if (outcome.error.empty()) {
                outcome.error = client.LastError();
            }
            // A refusal leaves the server answering; a record that may not
            // have arrived is kept (sending it again replaces, never doubles).
            if (client.IsAnswering()) {
                ++outcome.refused;
            } else {
                outcome.kept.push_back(std::move(statements[i]));
            }
        }
        // Only statements that were actually executed are reported, whether they succeeded or not.
        if (report) {
            report(step);
        }
        std::this_thread::sleep_for(pacing.pause);
    }
    return outcome;
}

// The backlog is loaded first, so the oldest records are resent before the new ones.
UploadOutcome RunUpload(CloudClient& client, std::vector<std::string> statements,
                        const std::string& backlogPath, const std::function<void(const UploadStep&)>& report,
                        const std::atomic<bool>* stop, UploadPacing pacing) {
    std::vector<std::string> all = LoadUploadBacklog(backlogPath);
    std::move(statements.begin(), statements.end(), std::back_inserter(all));
    UploadOutcome outcome = SendUploadStatements(client, std::move(all), report, stop, pacing);
    // The backlog is saved even after a clean run: an empty `kept` then removes the file. A write
    // failure becomes the error only if nothing failed earlier.
    if (!SaveUploadBacklog(backlogPath, outcome.kept) && outcome.error.empty()) {
        outcome.error = "补传记录无法写入 " + backlogPath;
    }
    return outcome;
}

} // namespace fs
