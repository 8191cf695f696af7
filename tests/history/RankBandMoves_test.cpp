#include "history/Backtest.h"
#include "history/RankBand.h"
#include "history/RankMoves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fs {
namespace {

ScoringWeights DefaultScoreWeights() {
    return WeightsFromTexts(kDefaultScoreWeightTexts);
}
ScoringWeights DefaultAmplitudeWeights() {
    return WeightsFromTexts(kDefaultAmplitudeWeightTexts);
}

// A market in ranked order: composite falling, with two equal funds.
std::vector<PeriodReturns> RankedMarketOf(int count) {
    std::vector<PeriodReturns> market;
    for (int k = 0; k < count; ++k) {
        const double w = 3.0 - 0.05 * (k / 2 * 2); // pairs of equal funds
        market.push_back(ReturnsFromNumbers({w, w * 2, w * 3, w * 4, w * 5, w * 6, w * 7}));
    }
    return market;
}

TEST(RankBand, WithoutMovementTheBandIsTheTablePlace) {
    const auto market = RankedMarketOf(40);
    for (const std::size_t fund : {std::size_t{0}, std::size_t{1}, std::size_t{17}, std::size_t{39}}) {
        const RankBand band = ComputeRankBand(market, fund, DefaultScoreWeights(), DefaultAmplitudeWeights(),
                                              BandSeed("2026-03-02"), 0.0, 30);
        const int place = static_cast<int>(fund) + 1; // ties rank in table order
        EXPECT_EQ(band.best, place) << fund;
        EXPECT_EQ(band.median, place) << fund;
        EXPECT_EQ(band.worst, place) << fund;
        EXPECT_EQ(band.draws, 30);
    }
}

TEST(RankBand, SameDaySameBandAndTheBandHoldsTheMedian) {
    std::vector<PeriodReturns> market;
    for (int k = 0; k < 300; ++k) { // funds strong in different periods swap places as weights move
        const double a = std::sin(k * 1.7) * 3;
        const double b = std::cos(k * 0.9) * 6;
        market.push_back(ReturnsFromNumbers({a, b, a + b, 2 * b, 10 + a, 30 + b, 60}));
    }
    const RankBand first = ComputeRankBand(market, 123, DefaultScoreWeights(), DefaultAmplitudeWeights(),
                                           BandSeed("2026-03-02"));
    const RankBand again = ComputeRankBand(market, 123, DefaultScoreWeights(), DefaultAmplitudeWeights(),
                                           BandSeed("2026-03-02"));
    EXPECT_EQ(first.best, again.best);
    EXPECT_EQ(first.median, again.median);
    EXPECT_EQ(first.worst, again.worst);
    EXPECT_EQ(first.draws, kBandDraws);
    EXPECT_LE(first.best, first.median);
    EXPECT_LE(first.median, first.worst);
    EXPECT_LT(first.best, first.worst) << "±10% moves a fund in a mixed market";
    EXPECT_NE(BandSeed("2026-03-02"), BandSeed("2026-03-03"));
    EXPECT_EQ(ComputeRankBand(market, 300, DefaultScoreWeights(), DefaultAmplitudeWeights(), 1).draws, 0);
}

std::vector<ArchivedFund> Day(std::initializer_list<const char*> codes) {
    std::vector<ArchivedFund> funds;
    int rank = 0;
    for (const char* code : codes) {
        ArchivedFund fund;
        fund.code = code;
        fund.rank = ++rank;
        funds.push_back(fund);
    }
    return funds;
}

TEST(RankMoves, EnteredLeftRisenFallen) {
    const auto previous = Day({"A", "B", "C", "D", "E", "F"});
    const auto today = Day({"C", "A", "X", "B", "F", "D"});
    const RankMoves all = CompareDays(previous, today);
    ASSERT_EQ(all.entered.size(), 1u);
    EXPECT_EQ(all.entered[0].code, "X");
    EXPECT_EQ(all.entered[0].previousRank, 0);
    ASSERT_EQ(all.left.size(), 1u);
    EXPECT_EQ(all.left[0].code, "E");
    ASSERT_EQ(all.risers.size(), 2u);
    EXPECT_EQ(all.risers[0].code, "C"); // 3 → 1
    EXPECT_EQ(all.risers[0].Change(), 2);
    EXPECT_EQ(all.risers[1].code, "F"); // 6 → 5
    ASSERT_EQ(all.fallers.size(), 3u);
    EXPECT_EQ(all.fallers[0].code, "B"); // 2 → 4; D (4 → 6) lost as much but stands lower
    EXPECT_EQ(all.fallers[0].Change(), -2);
    EXPECT_EQ(all.fallers[1].code, "D");
    EXPECT_EQ(all.fallers[2].code, "A");

    // Within the top 3: B falls out to 4th and F (5th) is not in it.
    const RankMoves top3 = CompareDays(previous, today, 3, 1);
    ASSERT_EQ(top3.left.size(), 1u);
    EXPECT_EQ(top3.left[0].code, "B");
    EXPECT_EQ(top3.left[0].rank, 4) << "still archived below the top";
    ASSERT_EQ(top3.entered.size(), 1u);
    EXPECT_EQ(top3.entered[0].code, "X");
    ASSERT_EQ(top3.risers.size(), 1u);
    EXPECT_EQ(top3.risers[0].code, "C");
    EXPECT_TRUE(top3.fallers.size() == 1 && top3.fallers[0].code == "A");
}

// Three funds over four days, hold 2, top 1:
//   day 1: A 1.00, B 2.00, C 4.00   → day 3: A 1.10, B 2.00, C 3.60
//   day 2: B 2.10, A 1.05, C 4.00   → day 4: B 2.31, A 1.00, (C not archived)
// Day 1: top A +10%, market (10 + 0 − 10)/3 = 0%, excess +10.
// Day 2: top B +10%, market (10 − 4.7619…)/2 (C has no later value), excess
//        10 − 2.6190… = 7.3809…
TEST(Backtest, ThreeFundArchiveWithAKnownAnswer) {
    const std::vector<ArchivedDayValues> days = {
        {"2026-03-02", {{"A", 1.00}, {"B", 2.00}, {"C", 4.00}}},
        {"2026-03-03", {{"B", 2.10}, {"A", 1.05}, {"C", 4.00}}},
        {"2026-03-04", {{"A", 1.10}, {"B", 2.00}, {"C", 3.60}}},
        {"2026-03-05", {{"B", 2.31}, {"A", 1.00}}},
    };
    const BacktestResult result = RunBacktest(days, 1, 2);
    ASSERT_EQ(result.days.size(), 2u);
    EXPECT_EQ(result.days[0].day, "2026-03-02");
    EXPECT_EQ(result.days[0].exitDay, "2026-03-04");
    EXPECT_NEAR(result.days[0].topChange, 10, 1e-9);
    EXPECT_NEAR(result.days[0].marketChange, 0, 1e-9);
    EXPECT_EQ(result.days[0].marketFunds, 3);
    const double day2Market = (10 + (1.00 / 1.05 - 1) * 100) / 2;
    EXPECT_NEAR(result.days[1].topChange, 10, 1e-9);
    EXPECT_NEAR(result.days[1].marketChange, day2Market, 1e-9);
    EXPECT_EQ(result.days[1].marketFunds, 2);
    EXPECT_NEAR(result.meanExcess, (10 + 10 - day2Market) / 2, 1e-9);
    EXPECT_DOUBLE_EQ(result.positiveShare, 1.0);
    EXPECT_EQ(result.worst.day, "2026-03-03");

    const BacktestResult bigTop = RunBacktest(days, 3, 1);
    ASSERT_EQ(bigTop.days.size(), 3u);
    EXPECT_NEAR(bigTop.days[0].excess, 0, 1e-12) << "the whole market against itself";
}

TEST(Backtest, TooFewDaysGiveNothing) {
    const std::vector<ArchivedDayValues> days = {{"2026-03-02", {{"A", 1}}}, {"2026-03-03", {{"A", 1.1}}}};
    EXPECT_TRUE(RunBacktest(days, 20, 2).Empty());
    EXPECT_FALSE(RunBacktest(days, 20, 1).Empty());
    EXPECT_TRUE(RunBacktest(days, 0, 1).Empty());
    EXPECT_TRUE(RunBacktest({{"2026-03-02", {{"A", 0}}}, {"2026-03-03", {{"A", 1}}}}, 1, 1).Empty())
        << "no usable net value";
}

} // namespace
} // namespace fs
