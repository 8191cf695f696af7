#include "cloud/CloudLinkStatus.h"

#include <algorithm>

namespace fs {

std::string CloudLinkStatusText(const CloudLinkStatus& status) {
    switch (status.state) {
    case CloudLinkState::Connected:
        return "已连接";
    case CloudLinkState::Interrupted:
        // The count never shows 0: the next call or check is the retry.
        return "连接中断，" + std::to_string(std::max(1, status.retryInSeconds)) + " 秒后重试";
    case CloudLinkState::Failed:
        return "连接失败：" + status.reason;
    case CloudLinkState::Closed:
        break;
    }
    return "未连接";
}

} // namespace fs
