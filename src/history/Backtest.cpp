#include "history/Backtest.h"

#include <cmath>
#include <unordered_map>

namespace fs {

namespace {

using NetValueIndex = std::unordered_map<std::string, double>;

NetValueIndex IndexOf(const ArchivedDayValues& day) {
    NetValueIndex index;
    index.reserve(day.netValues.size());
    for (const auto& [code, value] : day.netValues) {
        index.emplace(code, value);
    }
    return index;
}

bool Usable(double value) {
    return std::isfinite(value) && value > 0;
}

} // namespace

BacktestResult RunBacktest(const std::vector<ArchivedDayValues>& days, int top, int hold) {
    BacktestResult result;
    if (top <= 0 || hold <= 0 || days.size() <= static_cast<std::size_t>(hold)) {
        return result;
    }
    std::vector<NetValueIndex> later(days.size());
    for (std::size_t t = static_cast<std::size_t>(hold); t < days.size(); ++t) {
        later[t] = IndexOf(days[t]);
    }
    for (std::size_t t = 0; t + static_cast<std::size_t>(hold) < days.size(); ++t) {
        const NetValueIndex& exit = later[t + static_cast<std::size_t>(hold)];
        BacktestDay day;
        day.day = days[t].day;
        day.exitDay = days[t + static_cast<std::size_t>(hold)].day;
        double topSum = 0;
        double marketSum = 0;
        int position = 0;
        for (const auto& [code, value] : days[t].netValues) {
            const bool inTop = position++ < top;
            const auto found = exit.find(code);
            if (!Usable(value) || found == exit.end() || !Usable(found->second)) {
                continue;
            }
            const double change = (found->second / value - 1) * 100;
            marketSum += change;
            ++day.marketFunds;
            if (inTop) {
                topSum += change;
                ++day.topFunds;
            }
        }
        if (day.topFunds == 0 || day.marketFunds == 0) {
            continue;
        }
        day.topChange = topSum / day.topFunds;
        day.marketChange = marketSum / day.marketFunds;
        day.excess = day.topChange - day.marketChange;
        result.days.push_back(day);
    }
    if (result.days.empty()) {
        return result;
    }
    double excessSum = 0;
    int positive = 0;
    result.worst = result.days.front();
    for (const BacktestDay& day : result.days) {
        excessSum += day.excess;
        positive += day.excess > 0 ? 1 : 0;
        if (day.excess < result.worst.excess) {
            result.worst = day;
        }
    }
    result.meanExcess = excessSum / static_cast<double>(result.days.size());
    result.positiveShare = static_cast<double>(positive) / static_cast<double>(result.days.size());
    return result;
}

} // namespace fs
