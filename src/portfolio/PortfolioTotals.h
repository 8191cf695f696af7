#pragma once

#include <array>
#include <string>
#include <string_view>

namespace fs {
class FundList;
}

namespace fs::portfolio {

// The seven boxes above the list, as texts. Every figure is rounded to 2
// places. A rate over a total market value of 0 is empty rather than a
// division by zero; today's two boxes stay empty until some row has an
// estimate, so no "0" pretends that today was flat.
struct PortfolioTotals {
    std::string marketValue;   // 总市值: sum of column 10
    std::string profit;        // 总盈亏: sum of column 11
    std::string returnRate;    // 总收益率: profit ÷ market value × 100, then "%"
    std::string yesterdayGain; // 昨盈亏: sum of column 7
    std::string yesterdayRate; // 昨收率: yesterday's gain ÷ market value × 100, then "%"
    std::string todayGain;     // 今盈亏: sum of column 8
    std::string todayRate;     // 今收益率: today's gain ÷ market value × 100, no "%"
};

PortfolioTotals ComputeTotals(const FundList& list);

struct TotalLine {
    std::string_view label;
    std::string PortfolioTotals::*value;
};

// The boxes' labels with their values, in the order the page shows them.
inline constexpr std::array<TotalLine, 7> kTotalLines = {{
    {"总市值：", &PortfolioTotals::marketValue},
    {"总盈亏：", &PortfolioTotals::profit},
    {"总收益率：", &PortfolioTotals::returnRate},
    {"昨盈亏：", &PortfolioTotals::yesterdayGain},
    {"昨收率：", &PortfolioTotals::yesterdayRate},
    {"今盈亏：", &PortfolioTotals::todayGain},
    {"今收益率：", &PortfolioTotals::todayRate},
}};

} // namespace fs::portfolio
