#pragma once

#include "alerts/Alert.h"

#include <QString>

#include <string>

namespace fs::alerts {

// The notification's title and body for one alert.
QString NotificationTitle(const Alert& alert);
QString NotificationBody(const Alert& alert);

// "时间 规则 基金代码 内容" tab-separated: the line the command line prints
// for an alert (内容 starts with the fund's name when known).
std::string AlertLine(const Alert& alert);

} // namespace fs::alerts
