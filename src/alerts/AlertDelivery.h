#pragma once

#include "alerts/Alert.h"
#include "alerts/DesktopNotifier.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace fs::alerts {

// The notification's title and body for one alert.
QString NotificationTitle(const Alert& alert);
QString NotificationBody(const Alert& alert);

// "时间 规则 基金代码 内容" tab-separated: the line the command line prints
// for an alert (内容 starts with the fund's name when known).
std::string AlertLine(const Alert& alert);

// Sends each alert as a desktop notification; the ids the service gave, in
// order (nullopt where it took none).
std::vector<std::optional<std::uint32_t>> NotifyDesktop(const std::vector<Alert>& alerts,
                                                        const DesktopNotifier& notifier);

} // namespace fs::alerts
