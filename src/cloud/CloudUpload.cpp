#include "cloud/CloudUpload.h"

#include "cloud/CloudClient.h"
#include "cloud/CloudPopularity.h"
#include "toolkit/NumberText.h"

#include <algorithm>
#include <thread>

namespace fs {

bool UploadAccessGranted(std::string_view typedCode, std::string_view accessCode) {
    return !accessCode.empty() && typedCode == accessCode;
}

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

std::string UploadDoneLogLine(std::string_view now, std::size_t count) {
    return std::string(now) + "上传了" + FormatNumber(static_cast<std::int64_t>(count)) + "只基金。\r\n\r\n";
}

std::size_t SendUploadStatements(CloudClient& client, const std::vector<std::string>& statements,
                                 const std::function<void(const UploadStep&)>& report,
                                 const std::atomic<bool>* stop, UploadPacing pacing) {
    std::size_t sent = 0;
    const std::size_t total = statements.size();
    for (std::size_t i = 0; i < total; ++i) {
        if (stop != nullptr && stop->load()) {
            break;
        }
        std::this_thread::sleep_for(pacing.pause);
        UploadStep step;
        step.sent = client.Execute(statements[i]);
        step.number = i + 1;
        step.total = total;
        if (step.sent) {
            ++sent;
        }
        if (report) {
            report(step);
        }
        std::this_thread::sleep_for(pacing.pause);
    }
    return sent;
}

} // namespace fs
