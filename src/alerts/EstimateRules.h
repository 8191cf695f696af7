#pragma once

#include "alerts/Alert.h"
#include "alerts/ArchiveRules.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// The rules on today's estimate: 今日估算 and 持仓盈亏. Pure: the estimates
// come in, the alerts go out (time and day filled by the caller).
namespace fs::alerts {

// Today's estimated change in percent by fund code; nullopt where the
// services gave none.
using TodayChanges = std::map<std::string, std::optional<double>>;

// The funds a 今日估算 rule watches: its fund, or every saved holding.
std::vector<std::string> WatchedCodes(const Rule& rule, const std::vector<std::string>& holdings);

// 今日估算: one alert per watched fund whose estimate is at or beyond a
// threshold (the program's tolerance of 1e-7 included).
std::vector<Alert> EstimateAlerts(const Rule& rule, const std::vector<std::string>& watched,
                                  const TodayChanges& changes, const FundNames& names);

// 持仓盈亏: one alert when the portfolio's 今收益率 is at or beyond a threshold.
std::vector<Alert> PortfolioAlerts(const Rule& rule, std::optional<double> todayRate);

} // namespace fs::alerts
