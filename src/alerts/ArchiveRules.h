#pragma once

#include "alerts/Alert.h"
#include "history/RankArchive.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// The rules that compare the newest archived day with the one before it:
// 进出前N, 均线信号 and 排名变化. Pure: the days, the followed funds and the
// names come in, the alerts go out (time and day filled by the caller).
namespace fs::alerts {

struct ArchivedPair {
    std::string previousDay;
    std::vector<ArchivedFund> previous; // best first
    std::string day;
    std::vector<ArchivedFund> today; // best first
};

using FundNames = std::map<std::string, std::string>;

// The alerts of one rule (any kind that runs after a download; nothing for
// the timed kinds). `followed` are the codes of jj.txt.
std::vector<Alert> ArchiveAlerts(const Rule& rule, const ArchivedPair& days,
                                 const std::set<std::string>& followed, const FundNames& names);

// 站上 (above 1), 跌破 (at or below 1) or nothing when the ratio has no value.
enum class LineSide { Above, Below, None };
LineSide SideOf(double ratio);

} // namespace fs::alerts
