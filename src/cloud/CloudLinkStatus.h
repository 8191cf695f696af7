#pragma once

#include <string>

namespace fs {

// What the program knows about its cloud connection, as the settings page
// shows it.
enum class CloudLinkState {
    Closed,      // nothing set up, or closed
    Connected,   // the server answered the last call or check
    Interrupted, // the connection was up and the server went away
    Failed,      // connecting failed (refused, unreachable, wrong password …)
};

struct CloudLinkStatus {
    CloudLinkState state = CloudLinkState::Closed;
    std::string reason;     // the failure, in CloudErrorText's words
    int retryInSeconds = 0; // with Interrupted and Failed: until calls try again
};

// "已连接", "连接中断，N 秒后重试", "连接失败：reason" or "未连接".
std::string CloudLinkStatusText(const CloudLinkStatus& status);

} // namespace fs
