#pragma once

#include "history/RankArchive.h"
#include "history/RankingWeights.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

// How a strategy picks its funds on a test day.
enum class BacktestStrategy {
    TestedWeights,  // 当前权重: ranked with the weights under test
    OneYearBest,    // 一年最高: by the one-year return alone (last year's winners)
    DefaultWeights, // 默认权重: ranked with the boxes' default weights
};

inline constexpr std::string_view StrategyName(BacktestStrategy strategy) {
    switch (strategy) {
    case BacktestStrategy::TestedWeights:
        return "当前权重";
    case BacktestStrategy::OneYearBest:
        return "一年最高";
    case BacktestStrategy::DefaultWeights:
        return "默认权重";
    }
    return {};
}

// One test day of one strategy; changes in percent.
struct BacktestDay {
    std::string day;
    std::string exitDay;       // the D-th later archived day
    double pickChange = 0;     // mean forward change of the picks
    double universeChange = 0; // mean forward change of the universe
    double excess = 0;         // pickChange − universeChange
    double percentile = 0;     // mean forward percentile of the picks (0 best, 100 worst)
    int picks = 0;
    int universe = 0;
};

// One point of the path of holding the picks in turn.
struct PathPoint {
    std::string day;
    double value = 1; // 1 at the start
};

struct StrategyResult {
    BacktestStrategy strategy = BacktestStrategy::TestedWeights;
    std::vector<BacktestDay> days;
    double meanExcess = 0;
    double positiveShare = 0; // of the days with a positive excess, 0 … 1
    BacktestDay worst;        // the day with the lowest excess
    double meanPercentile = 0;
    double maxDrawdown = 0; // percent, 0 or above
    std::vector<PathPoint> path;
};

struct BacktestOptions {
    int top = 20; // K
    int hold = 5; // D, in archived days
    RankingWeights tested = DefaultRankingWeights();
    // Called off the calling thread too: days unpacked and ranked so far.
    std::function<void(int done, int total)> progress;
    const std::atomic<bool>* cancelled = nullptr;
};

struct BacktestResult {
    // 当前权重, 一年最高, 默认权重; all empty when no day could be tested.
    std::vector<StrategyResult> strategies;
    int archivedDays = 0;
    int daysWithoutSnapshot = 0; // archived before snapshots were kept (or unreadable): skipped
    int testDays = 0;
    bool cancelled = false;

    bool Empty() const { return testDays == 0; }
};

inline constexpr int kDefaultBacktestTop = 20;
inline constexpr int kDefaultBacktestHold = 5;

// The backtest over the archived days (oldest first; a day without a
// snapshot has an empty blob).
//
// A test day t is an archived day with a snapshot whose D-th later archived
// day t+D has one too. Its universe is the funds with a positive net value
// in both snapshots; a fund's forward change is (net value on t+D ÷ net
// value on t − 1) × 100. A strategy picks the first K funds of the universe
// in its order: the weight strategies in the order a ranking with those
// weights has (composite highest first, ties in the snapshot's list order,
// scored by FundScoring), 一年最高 by the one-year return descending, ties by
// code. The day's excess is the picks' mean forward change minus the
// universe's; a pick's forward percentile is (place − 1) ÷ (universe size −
// 1) × 100, its place 1 + the universe funds with a strictly higher forward
// change (0 in a universe of one). The path starts at the first test day
// and steps D archived days at a time while the step's day is a test day,
// each step multiplying by (1 + the picks' mean forward change ÷ 100); the
// maximum drawdown is the largest fall from a previous peak in percent of
// that peak. Uses two threads.
BacktestResult RunBacktest(const std::vector<ArchivedSnapshot>& days, const BacktestOptions& options);

} // namespace fs
