#include "history/Backtest.h"

#include "history/MarketSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace fs {
namespace {

constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

// A fund whose week and one-year returns are given and the rest 0: with the
// default weights a higher week return ranks higher (composite 5 for 1 %,
// 10 for 2 % …), 一年最高 goes by the one-year return.
SnapshotFund Fund(const char* code, float week, float year, double netValue) {
    return {code, {week, 0, 0, 0, year, 0, 0}, netValue};
}

// Weights that rank by the one-year return alone: composite = trunc(一年).
RankingWeights OneYearWeights() {
    return *ParseRankingWeights("0,0,0,0,1,0,0,1,0,0,0,0,0,0,0,0");
}

// Five funds over three days with a snapshot, after one old day without,
// top 2, hold 1.
//
// 03-02 → 03-03: changes A +10, B −5, C +2, D 0, E +3; universe mean 2;
//   by week (默认权重) A, B: mean 2.5, excess 0.5, places 1 and 5 of 5 →
//   percentiles 0 and 100, mean 50;
//   by 一年 B (50), C (40): mean −1.5, excess −3.5, places 5 and 3 →
//   100 and 50, mean 75. E, without 一年, would come last.
// 03-03 → 03-04: C is gone, universe A +10, B 0, D +8, E 0, mean 4.5;
//   by week D, E: mean 4, excess −0.5, places 2 and 3 of 4 → 33.33 and
//   66.67, mean 50;
//   by 一年 A (30), E (20): mean 5, excess 0.5, places 1 and 3 → 0 and
//   66.67, mean 33.33.
// Paths: 默认权重 1 → 1.025 → 1.066, no drawdown; 一年最高 1 → 0.985 →
//   1.03425, drawdown 1.5 %.
std::vector<ArchivedSnapshot> HandArchive() {
    const MarketSnapshot day1 = {Fund("A", 5, 0, 1.00), Fund("B", 4, 50, 1.00), Fund("C", 3, 40, 1.00),
                                 Fund("D", 2, 0, 1.00), Fund("E", 1, kNone, 1.00)};
    const MarketSnapshot day2 = {Fund("A", 1, 30, 1.10), Fund("B", 2, 0, 0.95), Fund("C", 3, 0, 1.02),
                                 Fund("D", 5, 0, 1.00), Fund("E", 4, 20, 1.03)};
    const MarketSnapshot day3 = {Fund("A", 1, 0, 1.21), Fund("B", 2, 0, 0.95), Fund("D", 3, 0, 1.08),
                                 Fund("E", 4, 0, 1.03)};
    return {{"2026-03-01", ""},
            {"2026-03-02", PackSnapshot(day1)},
            {"2026-03-03", PackSnapshot(day2)},
            {"2026-03-04", PackSnapshot(day3)}};
}

TEST(Backtest, HandExampleOfEveryFigure) {
    BacktestOptions options;
    options.top = 2;
    options.hold = 1;
    const BacktestResult result = RunBacktest(HandArchive(), options);
    EXPECT_EQ(result.archivedDays, 4);
    EXPECT_EQ(result.daysWithoutSnapshot, 1);
    ASSERT_EQ(result.testDays, 2);
    ASSERT_EQ(result.strategies.size(), 3u);

    const StrategyResult& tested = result.strategies[0];
    const StrategyResult& oneYear = result.strategies[1];
    const StrategyResult& defaults = result.strategies[2];
    EXPECT_EQ(StrategyName(tested.strategy), "当前权重");
    EXPECT_EQ(StrategyName(oneYear.strategy), "一年最高");
    EXPECT_EQ(StrategyName(defaults.strategy), "默认权重");

    ASSERT_EQ(defaults.days.size(), 2u);
    EXPECT_EQ(defaults.days[0].day, "2026-03-02");
    EXPECT_EQ(defaults.days[0].exitDay, "2026-03-03");
    EXPECT_EQ(defaults.days[0].universe, 5);
    EXPECT_EQ(defaults.days[1].universe, 4) << "a fund gone by the sell day is in no universe";
    EXPECT_NEAR(defaults.days[0].universeChange, 2, 1e-9);
    EXPECT_NEAR(defaults.days[0].pickChange, 2.5, 1e-9);
    EXPECT_NEAR(defaults.days[0].percentile, 50, 1e-9);
    EXPECT_NEAR(defaults.days[1].excess, -0.5, 1e-9);
    EXPECT_NEAR(defaults.days[1].percentile, 50, 1e-9);
    EXPECT_NEAR(defaults.meanExcess, 0, 1e-9);
    EXPECT_DOUBLE_EQ(defaults.positiveShare, 0.5);
    EXPECT_EQ(defaults.worst.day, "2026-03-03");
    EXPECT_NEAR(defaults.meanPercentile, 50, 1e-9);
    EXPECT_NEAR(defaults.maxDrawdown, 0, 1e-12);
    ASSERT_EQ(defaults.path.size(), 3u);
    EXPECT_EQ(defaults.path[0].day, "2026-03-02");
    EXPECT_EQ(defaults.path[2].day, "2026-03-04");
    EXPECT_NEAR(defaults.path[2].value, 1.025 * 1.04, 1e-12);

    EXPECT_NEAR(oneYear.days[0].pickChange, -1.5, 1e-9);
    EXPECT_NEAR(oneYear.days[0].percentile, 75, 1e-9);
    EXPECT_NEAR(oneYear.days[1].percentile, 100.0 / 3, 1e-9);
    EXPECT_NEAR(oneYear.meanExcess, -1.5, 1e-9);
    EXPECT_DOUBLE_EQ(oneYear.positiveShare, 0.5);
    EXPECT_EQ(oneYear.worst.day, "2026-03-02");
    EXPECT_NEAR(oneYear.meanPercentile, (75 + 100.0 / 3) / 2, 1e-9);
    EXPECT_NEAR(oneYear.maxDrawdown, 1.5, 1e-9);
    EXPECT_NEAR(oneYear.path[2].value, 0.985 * 1.05, 1e-12);

    // Tested with the default weights, the first line is the third.
    EXPECT_NEAR(tested.meanExcess, defaults.meanExcess, 1e-12);
    EXPECT_NEAR(tested.meanPercentile, defaults.meanPercentile, 1e-12);
}

TEST(Backtest, TheWeightsUnderTestDecideThePicks) {
    BacktestOptions options;
    options.top = 2;
    options.hold = 1;
    options.tested = OneYearWeights();
    const BacktestResult result = RunBacktest(HandArchive(), options);
    ASSERT_EQ(result.strategies.size(), 3u);
    EXPECT_NEAR(result.strategies[0].meanExcess, result.strategies[1].meanExcess, 1e-12)
        << "ranked by 一年 alone, the tested weights pick last year's winners";
    EXPECT_NEAR(result.strategies[2].meanExcess, 0, 1e-9) << "the default line stays";
}

// Ties: the weight strategies keep the list order of the snapshot (as the
// ranked table's stable sort does), 一年最高 goes by code.
TEST(Backtest, TiesFallAsTheRankingBreaksThem) {
    const MarketSnapshot buy = {Fund("Z", 1, 10, 1), Fund("Y", 1, 10, 1), Fund("X", 0.5, 0, 1)};
    const MarketSnapshot sell = {Fund("Z", 1, 0, 1.2), Fund("Y", 1, 0, 1.1), Fund("X", 0, 0, 1.0)};
    BacktestOptions options;
    options.top = 1;
    options.hold = 1;
    const BacktestResult result =
        RunBacktest({{"2026-03-02", PackSnapshot(buy)}, {"2026-03-03", PackSnapshot(sell)}}, options);
    ASSERT_EQ(result.testDays, 1);
    EXPECT_NEAR(result.strategies[2].days[0].pickChange, 20, 1e-9) << "Z comes first in the list";
    EXPECT_NEAR(result.strategies[1].days[0].pickChange, 10, 1e-9) << "Y comes first by code";
}

TEST(Backtest, NothingToTestGivesNothing) {
    BacktestOptions options;
    options.hold = 2;
    const MarketSnapshot one = {Fund("A", 1, 1, 1)};
    const std::vector<ArchivedSnapshot> two = {{"2026-03-02", PackSnapshot(one)},
                                               {"2026-03-03", PackSnapshot(one)}};
    EXPECT_TRUE(RunBacktest(two, options).Empty()) << "no day has a sell day 2 days later";
    options.hold = 1;
    EXPECT_FALSE(RunBacktest(two, options).Empty());
    options.top = 0;
    EXPECT_TRUE(RunBacktest(two, options).Empty());
    options.top = 20;
    const MarketSnapshot worthless = {Fund("A", 1, 1, 0)};
    EXPECT_TRUE(
        RunBacktest({{"2026-03-02", PackSnapshot(worthless)}, {"2026-03-03", PackSnapshot(one)}}, options)
            .Empty())
        << "no positive net value: an empty universe";
    const BacktestResult unreadable =
        RunBacktest({{"2026-03-02", "FSS1 broken"}, {"2026-03-03", PackSnapshot(one)}}, options);
    EXPECT_TRUE(unreadable.Empty());
    EXPECT_EQ(unreadable.daysWithoutSnapshot, 1);
}

TEST(MarketSnapshot, UnpacksExactlyWhatWasPacked) {
    const MarketSnapshot funds = {
        {"000001", {1.23F, -4.5F, 0, 12.34F, 101.07F, 250.5F, 999.99F}, 1.2345},
        {"519999", {kNone, 0.001F, -0.0F, 1e30F, -7.77F, 3, 1}, 0.98765432},
        {"", {0, 0, 0, 0, 0, 0, 0}, 0},
    };
    MarketSnapshot back;
    ASSERT_TRUE(UnpackSnapshot(PackSnapshot(funds), back));
    ASSERT_EQ(back.size(), funds.size());
    for (std::size_t k = 0; k < funds.size(); ++k) {
        EXPECT_EQ(back[k].code, funds[k].code);
        EXPECT_EQ(std::memcmp(&back[k].netValue, &funds[k].netValue, sizeof(double)), 0) << k;
        EXPECT_EQ(std::memcmp(back[k].returns.data(), funds[k].returns.data(), sizeof(PeriodReturns)), 0)
            << k;
    }
    const std::string packed = PackSnapshot(funds);
    for (const std::string& broken : {std::string(), std::string("FSS1"), packed.substr(0, packed.size() - 3),
                                      std::string("XXXX") + packed.substr(4)}) {
        EXPECT_FALSE(UnpackSnapshot(broken, back));
        EXPECT_TRUE(back.empty());
    }
}

} // namespace
} // namespace fs
