/*
 * Backtests three ways of picking funds over a run of archived daily snapshots. RunBacktest works
 * in chunks of days. Prepare unpacks and rates each day on two threads, and TestDay pairs each day
 * t with day t + hold. On each pair it takes the universe of funds with usable net values on both
 * days and finds the top picks of each strategy. For those picks it records their mean change, its
 * excess over the universe mean, and their mean percentile. Ranked days no later test needs are
 * released after each chunk. Summarise then turns each strategy's days into means, a worst day, a
 * compounded path and its largest drawdown.
 */
#include "history/Backtest.h"

#include "history/MarketSnapshot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <thread>

namespace fs {

namespace {

// This array's order fixes each strategy's index in the per-day arrays that TestDay fills and
// RunBacktest reads.
constexpr std::array kStrategies = {BacktestStrategy::TestedWeights, BacktestStrategy::OneYearBest,
                                    BacktestStrategy::DefaultWeights};
// Days unpacked and ranked together, two threads sharing them.
constexpr std::size_t kChunkDays = 16;

using CodeKey = std::uint64_t;

// Codes of up to eight bytes map one to one; longer ones by hash, kept apart
// by the top bit.
CodeKey KeyOf(const std::string& code) {
    // Bytes are packed first byte highest: "000001" fills the low 48 bits.
    if (code.size() <= 8) {
        CodeKey key = 0;
        for (const char c : code) {
            key = (key << 8) | static_cast<unsigned char>(c);
        }
        return key;
    }
    return std::hash<std::string>{}(code) | (CodeKey{1} << 63);
}

// What the backtest keeps of one day's snapshot: no names, no returns beyond
// the one-year one, the rankings as composites.
struct RankedDay {
    // Every vector but byCode is indexed by the fund's position in the snapshot; byCode pairs each
    // code key with that position.
    std::vector<std::string> codes;
    std::vector<double> netValues;
    std::vector<std::int32_t> testedComposites;
    std::vector<std::int32_t> defaultComposites;
    std::vector<float> oneYear; // NaN: not given
    std::vector<std::pair<CodeKey, int>> byCode;

    int Find(CodeKey key) const {
        // Searching from (key, -1) lands on the first entry of the key, since positions are never
        // negative. With duplicate codes the lowest position is found; an absent key gives -1.
        const auto found = std::lower_bound(byCode.begin(), byCode.end(), std::make_pair(key, -1));
        return found != byCode.end() && found->first == key ? found->second : -1;
    }
};

std::optional<RankedDay> Prepare(const ArchivedSnapshot& archived, const RankingWeights& tested,
                                 const RankingWeights& defaults) {
    MarketSnapshot funds;
    // An empty or unreadable archive gives nullopt, which RunBacktest counts as a day without
    // snapshot.
    if (archived.packed.empty() || !UnpackSnapshot(archived.packed, funds)) {
        return std::nullopt;
    }
    RankedDay day;
    const std::size_t count = funds.size();
    day.codes.reserve(count);
    day.netValues.reserve(count);
    day.testedComposites.reserve(count);
    day.defaultComposites.reserve(count);
    day.oneYear.reserve(count);
    day.byCode.reserve(count);
    // With equal weights each fund is rated once and the tested composite is reused.
    const bool sameWeights = tested == defaults;
    for (std::size_t k = 0; k < count; ++k) {
        SnapshotFund& fund = funds[k];
        const PeriodReturns returns = ScoredReturns(fund.returns);
        const std::int32_t testedComposite =
            FundScoring::Rate(returns, tested.score, tested.amplitude).composite;
        day.testedComposites.push_back(testedComposite);
        day.defaultComposites.push_back(
            sameWeights ? testedComposite
                        : FundScoring::Rate(returns, defaults.score, defaults.amplitude).composite);
        day.oneYear.push_back(fund.returns[4]);
        day.netValues.push_back(fund.netValue);
        // The key is taken before the next line moves the code out of the fund.
        day.byCode.emplace_back(KeyOf(fund.code), static_cast<int>(k));
        day.codes.push_back(std::move(fund.code));
    }
    // Sorting by key, then position, is what Find's binary search relies on.
    std::sort(day.byCode.begin(), day.byCode.end());
    return day;
}

// Finite and positive: a zero buy value would divide by zero, and a missing value must not enter
// the universe.
bool Usable(double value) {
    return std::isfinite(value) && value > 0;
}

// One universe fund of a test day: its index on day t and forward change.
struct UniverseFund {
    int index = 0;
    double change = 0;
};

// Whether fund a comes before fund b in the strategy's order.
bool Before(BacktestStrategy strategy, const RankedDay& day, int a, int b) {
    switch (strategy) {
    case BacktestStrategy::TestedWeights:
    case BacktestStrategy::DefaultWeights: {
        const auto& composites =
            strategy == BacktestStrategy::TestedWeights ? day.testedComposites : day.defaultComposites;
        const auto x = composites[static_cast<std::size_t>(a)];
        const auto y = composites[static_cast<std::size_t>(b)];
        // Higher composite first, ties broken by lower position, giving the strict order
        // partial_sort needs.
        return x != y ? x > y : a < b;
    }
    case BacktestStrategy::OneYearBest: {
        const float x = day.oneYear[static_cast<std::size_t>(a)];
        const float y = day.oneYear[static_cast<std::size_t>(b)];
        // A given one-year return ranks ahead of a missing one; two missing or two equal returns
        // fall back to the code.
        if (std::isnan(x) != std::isnan(y)) {
            return std::isnan(y);
        }
        if (!std::isnan(x) && x != y) {
            return x > y;
        }
        return day.codes[static_cast<std::size_t>(a)] < day.codes[static_cast<std::size_t>(b)];
    }
    }
    return a < b;
}

// The figures of every strategy on one test day; nullopt for an empty
// universe.
std::optional<std::array<BacktestDay, 3>> TestDay(const RankedDay& buy, const RankedDay& sell, int top) {
    std::vector<UniverseFund> universe;
    universe.reserve(buy.codes.size());
    for (std::size_t k = 0; k < buy.codes.size(); ++k) {
        if (!Usable(buy.netValues[k])) {
            continue;
        }
        const int later = sell.Find(KeyOf(buy.codes[k]));
        if (later < 0 || !Usable(sell.netValues[static_cast<std::size_t>(later)])) {
            continue;
        }
        // The forward change is in percent: bought at 1.25 and sold at 1.30 gives 4.
        const double change = (sell.netValues[static_cast<std::size_t>(later)] / buy.netValues[k] - 1) * 100;
        universe.push_back({static_cast<int>(k), change});
    }
    if (universe.empty()) {
        return std::nullopt;
    }
    double universeSum = 0;
    std::vector<double> descending;
    descending.reserve(universe.size());
    for (const UniverseFund& fund : universe) {
        universeSum += fund.change;
        descending.push_back(fund.change);
    }
    std::sort(descending.begin(), descending.end(), std::greater<>());
    const double universeChange = universeSum / static_cast<double>(universe.size());
    // There is at least one pick, since the universe is not empty and RunBacktest calls this only
    // with top > 0.
    const auto picks = std::min(universe.size(), static_cast<std::size_t>(top));
    const double lastPlace = static_cast<double>(universe.size() - 1);

    std::array<BacktestDay, 3> figures;
    for (std::size_t s = 0; s < kStrategies.size(); ++s) {
        const BacktestStrategy strategy = kStrategies[s];
        // Each strategy orders its own copy, and only the first picks places are sorted.
        std::vector<UniverseFund> order = universe;
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(picks), order.end(),
                          [&](const UniverseFund& a, const UniverseFund& b) {
                              return Before(strategy, buy, a.index, b.index);
                          });
        double changeSum = 0;
        double percentileSum = 0;
        for (std::size_t k = 0; k < picks; ++k) {
            const double change = order[k].change;
            changeSum += change;
            // Funds with a strictly higher change come first in `descending`.
            const auto higher =
                std::lower_bound(descending.begin(), descending.end(), change, std::greater<>()) -
                descending.begin();
            // A pick with the best change scores 0 and one with the worst scores 100. With 5 funds
            // and no ties, the third best has 2 higher: 2 / 4 * 100 = 50. A one-fund universe
            // scores 0.
            percentileSum += lastPlace > 0 ? static_cast<double>(higher) / lastPlace * 100 : 0;
        }
        BacktestDay& day = figures[s];
        day.picks = static_cast<int>(picks);
        day.universe = static_cast<int>(universe.size());
        day.pickChange = changeSum / static_cast<double>(picks);
        day.universeChange = universeChange;
        day.excess = day.pickChange - universeChange;
        day.percentile = percentileSum / static_cast<double>(picks);
    }
    return figures;
}

// Runs body(k) for k in [first, last) on two threads.
template <typename Body> void ForEachOnTwoThreads(std::size_t first, std::size_t last, const Body& body) {
    const auto run = [&body](std::size_t from, std::size_t to, std::size_t step) {
        for (std::size_t k = from; k < to; k += step) {
            body(k);
        }
    };
    std::thread helper;
    if (last - first > 1) {
        try {
            // The helper takes first + 1, first + 3 and so on; this thread takes first, first + 2
            // and so on.
            helper = std::thread(run, first + 1, last, 2);
        } catch (const std::system_error&) {
            // no second thread to be had: this one does every day
        }
    }
    // With no helper the step is 1, so every index is still run once.
    run(first, last, helper.joinable() ? 2 : 1);
    if (helper.joinable()) {
        helper.join();
    }
}

void Summarise(StrategyResult& result, const std::vector<int>& dayIndex,
               const std::vector<std::string>& names, int hold) {
    if (result.days.empty()) {
        return;
    }
    double excessSum = 0;
    double percentileSum = 0;
    int positive = 0;
    // The worst day is the one with the lowest excess, the first such day on ties.
    result.worst = result.days.front();
    for (const BacktestDay& day : result.days) {
        excessSum += day.excess;
        percentileSum += day.percentile;
        positive += day.excess > 0 ? 1 : 0;
        if (day.excess < result.worst.excess) {
            result.worst = day;
        }
    }
    const auto count = static_cast<double>(result.days.size());
    result.meanExcess = excessSum / count;
    result.meanPercentile = percentileSum / count;
    result.positiveShare = positive / count;

    // The path: from the first test day, D archived days a step.
    std::vector<int> testAt(names.size(), -1);
    // testAt maps an archived day to its place among the test days, or -1 where there is none.
    for (std::size_t k = 0; k < dayIndex.size(); ++k) {
        testAt[static_cast<std::size_t>(dayIndex[k])] = static_cast<int>(k);
    }
    double value = 1;
    double peak = 1;
    result.path.push_back({names[static_cast<std::size_t>(dayIndex.front())], value});
    // The walk stops at the first archived day on its way that was not tested, such as an
    // unreadable day or one whose sell day lies past the end, or at the archive's end.
    for (auto at = static_cast<std::size_t>(dayIndex.front()); at < names.size() && testAt[at] >= 0;
         at += static_cast<std::size_t>(hold)) {
        const BacktestDay& day = result.days[static_cast<std::size_t>(testAt[at])];
        // Each step compounds the picks' change: 2 then -1 percent gives 1.02 * 0.99 = 1.0098.
        value *= 1 + day.pickChange / 100;
        result.path.push_back({day.exitDay, value});
        peak = std::max(peak, value);
        // Drawdown is in percent below the running peak: a peak of 1.10 falling to 0.99 gives 10.
        result.maxDrawdown = std::max(result.maxDrawdown, (peak - value) / peak * 100);
    }
}

} // namespace

BacktestResult RunBacktest(const std::vector<ArchivedSnapshot>& days, const BacktestOptions& options) {
    BacktestResult result;
    result.archivedDays = static_cast<int>(days.size());
    const RankingWeights defaults = DefaultRankingWeights();
    // A negative hold counts as 0; a hold or top of 0 or less keeps the chunk loop from running,
    // so no day is tested.
    const std::size_t hold = static_cast<std::size_t>(std::max(options.hold, 0));
    const auto cancelled = [&options] { return options.cancelled != nullptr && options.cancelled->load(); };

    std::vector<std::optional<RankedDay>> ranked(days.size());
    std::vector<bool> unreadable(days.size(), false);
    std::vector<std::optional<std::array<BacktestDay, 3>>> tested(days.size());
    std::size_t nextTest = 0;
    for (std::size_t first = 0; first < days.size() && options.top > 0 && hold > 0; first += kChunkDays) {
        // Cancellation is checked once per chunk; a cancelled run returns with no strategies.
        if (cancelled()) {
            result.cancelled = true;
            return result;
        }
        const std::size_t last = std::min(days.size(), first + kChunkDays);
        ForEachOnTwoThreads(first, last, [&](std::size_t k) {
            ranked[k] = Prepare(days[k], options.tested, defaults);
            unreadable[k] = !ranked[k].has_value();
        });
        // Every test day whose sell day is ready, then the days no later
        // test day needs are let go.
        std::vector<std::size_t> ready;
        // nextTest advances to the last day whose sell day, hold days on, lies in a chunk already
        // prepared. A pair with either day unreadable is passed over and never tested.
        for (; nextTest + hold < last; ++nextTest) {
            if (ranked[nextTest] && ranked[nextTest + hold]) {
                ready.push_back(nextTest);
            }
        }
        ForEachOnTwoThreads(0, ready.size(), [&](std::size_t k) {
            const std::size_t t = ready[k];
            tested[t] = TestDay(*ranked[t], *ranked[t + hold], options.top);
        });
        // Every later test day and its sell day lie at nextTest or beyond, so earlier days can go.
        // With hold 5 and chunks of 16, the first chunk tests days 0 to 10 and keeps only days 11
        // to 15.
        for (std::size_t k = 0; k < nextTest; ++k) {
            ranked[k].reset();
        }
        if (options.progress) {
            // progress receives the days prepared so far and the total.
            options.progress(static_cast<int>(last), static_cast<int>(days.size()));
        }
    }

    std::vector<std::string> names;
    names.reserve(days.size());
    for (std::size_t k = 0; k < days.size(); ++k) {
        names.push_back(days[k].day);
        // Only prepared days can be marked unreadable, so when the loop never ran this count stays
        // 0.
        result.daysWithoutSnapshot += unreadable[k] ? 1 : 0;
    }
    std::vector<int> dayIndex;
    for (std::size_t t = 0; t < days.size(); ++t) {
        if (tested[t]) {
            dayIndex.push_back(static_cast<int>(t));
        }
    }
    result.testDays = static_cast<int>(dayIndex.size());
    if (dayIndex.empty()) {
        return result;
    }
    for (std::size_t s = 0; s < kStrategies.size(); ++s) {
        StrategyResult strategy;
        strategy.strategy = kStrategies[s];
        for (const int t : dayIndex) {
            BacktestDay day = (*tested[static_cast<std::size_t>(t)])[s];
            day.day = names[static_cast<std::size_t>(t)];
            // t + hold is in range, since a day is tested only when its sell day was prepared.
            day.exitDay = names[static_cast<std::size_t>(t) + hold];
            strategy.days.push_back(std::move(day));
        }
        Summarise(strategy, dayIndex, names, static_cast<int>(hold));
        result.strategies.push_back(std::move(strategy));
    }
    return result;
}

} // namespace fs
