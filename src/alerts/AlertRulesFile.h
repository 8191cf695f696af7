#pragma once

#include "alerts/AlertRule.h"

#include <string>
#include <vector>

// alerts.ini in the data directory: the rules, GBK like the program's other
// files, written whole through a temporary file.
//
//   [提醒]        数量=2
//   [提醒1]       类型=今日估算  启用=1  基金代码=000001  全部持仓=0  上涨=2  下跌=3  时间=14:30
//   [提醒2]       类型=进出前N  启用=1  前N=50
namespace fs::alerts {

inline constexpr std::string_view kRulesFileName = "alerts.ini";

std::string RulesFilePath();

struct LoadedRules {
    std::vector<Rule> rules;
    // The file was there but could not be read as rules: it has been moved
    // to `movedTo` (empty when even that failed) and the defaults stand.
    bool damaged = false;
    std::string movedTo;
    std::string problem; // what was wrong, in words
};

// A missing file gives the defaults; a damaged one is moved aside (the
// defaults are then written in its place).
LoadedRules LoadRules(const std::string& path = RulesFilePath());

// The rules as the file's text (UTF-8; the file itself is GBK).
std::string RulesText(const std::vector<Rule>& rules);

// False, and the old file whole, when it cannot be written.
bool SaveRules(const std::vector<Rule>& rules, const std::string& path = RulesFilePath());

// The notice shown for a damaged file.
std::string DamagedNotice(const LoadedRules& loaded);

} // namespace fs::alerts
