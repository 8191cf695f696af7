#pragma once

#include <string>
#include <utility>
#include <vector>

namespace fs {

// The net values of one archived day, best fund first.
struct ArchivedDayValues {
    std::string day;
    std::vector<std::pair<std::string, double>> netValues; // code, net value
};

// One day of the backtest: average net-value change in percent over the
// holding days of the day's top funds and of every archived fund.
struct BacktestDay {
    std::string day;
    std::string exitDay; // the archived day the holding ends on
    double topChange = 0;
    double marketChange = 0;
    double excess = 0;   // topChange − marketChange
    int topFunds = 0;    // top funds with a net value on both days
    int marketFunds = 0; // archived funds with a net value on both days
};

struct BacktestResult {
    std::vector<BacktestDay> days;
    double meanExcess = 0;
    double positiveShare = 0; // of the days, 0 … 1
    BacktestDay worst;        // the day with the lowest excess

    bool Empty() const { return days.empty(); }
};

inline constexpr int kDefaultBacktestTop = 20;
inline constexpr int kDefaultBacktestHold = 5;

// For every archived day with at least `hold` later archived days: the top
// `top` funds by composite (archive order) against the whole archived
// market, both measured by net value `hold` archived days later. A fund
// that is not archived on the later day (it left the archived top) has no
// later net value and counts in neither average; a day without any fund
// on both sides is left out. Days must be oldest first.
BacktestResult RunBacktest(const std::vector<ArchivedDayValues>& days, int top, int hold);

} // namespace fs
