#pragma once

#include "alerts/ArchiveRules.h"
#include "alerts/EstimateRules.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the timed rules read: the followed funds, their names and today's
// estimates from the program's estimate services.
namespace fs::alerts {

// The codes of the saved code file's lines (jj.txt, shared by 【我的收益】
// and the code lists), each once, in file order; lines without a six-digit
// code are left out.
std::vector<std::string> FollowedCodes(std::string_view codeFileText);

// Code → name from the ranked table of the data directory; empty when there
// is none.
FundNames ReadFundNames();

struct TodayEstimates {
    TodayChanges changes;
    // Texts as the services gave them, for the portfolio's columns.
    std::map<std::string, std::optional<std::string>> answers;
    // True when at least one fund got an estimate.
    bool AnyGiven() const;
};

// Asks the estimate services for each code (blocking).
TodayEstimates FetchTodayEstimates(const std::vector<std::string>& codes);

// The portfolio's 今收益率 with these estimates: the saved holdings priced
// against the ranked table as 【我的收益】 prices them. nullopt when no
// holding could be priced or none has an estimate.
std::optional<double> PortfolioTodayRate(std::string_view codeFileText, const TodayEstimates& estimates);

} // namespace fs::alerts
