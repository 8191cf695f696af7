/*
 * Checks three parts of the history views. ComputeRankBand draws a best, median and worst place
 * for one fund while the scoring weights are moved. CompareDays sorts two archived days into funds
 * that entered, left, rose or fell. WeightsChangeNote notes when two days were ranked with
 * different weights. The helpers build markets of PeriodReturns, and archived days whose ranks
 * follow the order the codes are given in.
 */
#include "history/RankBand.h"
#include "history/RankMoves.h"
#include "history/RankingWeights.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace fs {
namespace {

// Rebuilt from the default weight texts on every call, so each rank-band call gets its own copy.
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
        // k / 2 * 2 is integer division, so funds 0 and 1 get 3.0, funds 2 and 3 get 2.9, and so
        // on. Each fund's seven returns are multiples of that value, so the composite falls in
        // steps of two equal funds.
        const double w = 3.0 - 0.05 * (k / 2 * 2); // pairs of equal funds
        market.push_back(ReturnsFromNumbers({w, w * 2, w * 3, w * 4, w * 5, w * 6, w * 7}));
    }
    return market;
}

TEST(RankBand, WithoutMovementTheBandIsTheTablePlace) {
    const auto market = RankedMarketOf(40);
    // Covers the first fund, its equal twin, one in the middle and the last of 40.
    for (const std::size_t fund : {std::size_t{0}, std::size_t{1}, std::size_t{17}, std::size_t{39}}) {
        // A spread of 0.0 leaves the weights unmoved, so all 30 draws rank the market the same
        // way.
        const RankBand band = ComputeRankBand(market, fund, DefaultScoreWeights(), DefaultAmplitudeWeights(),
                                              BandSeed("2026-03-02"), 0.0, 30);
        // Fund 1 ties fund 0 yet places 2nd, so equal composites must keep their table order.
        const int place = static_cast<int>(fund) + 1; // ties rank in table order
        EXPECT_EQ(band.best, place) << fund;
        EXPECT_EQ(band.median, place) << fund;
        EXPECT_EQ(band.worst, place) << fund;
        EXPECT_EQ(band.draws, 30);
    }
}

TEST(RankBand, SameDaySameBandAndTheBandHoldsTheMedian) {
    std::vector<PeriodReturns> market;
    // Sines and cosines of k make funds strong in different periods, so moved weights reorder
    // them.
    for (int k = 0; k < 300; ++k) { // funds strong in different periods swap places as weights move
        const double a = std::sin(k * 1.7) * 3;
        const double b = std::cos(k * 0.9) * 6;
        market.push_back(ReturnsFromNumbers({a, b, a + b, 2 * b, 10 + a, 30 + b, 60}));
    }
    // Two calls with the same seed must draw the same band: the draws depend only on the seed and
    // the inputs.
    const RankBand first = ComputeRankBand(market, 123, DefaultScoreWeights(), DefaultAmplitudeWeights(),
                                           BandSeed("2026-03-02"));
    const RankBand again = ComputeRankBand(market, 123, DefaultScoreWeights(), DefaultAmplitudeWeights(),
                                           BandSeed("2026-03-02"));
    EXPECT_EQ(first.best, again.best);
    EXPECT_EQ(first.median, again.median);
    EXPECT_EQ(first.worst, again.worst);
    EXPECT_EQ(first.draws, kBandDraws);
    // Places are rank numbers, where smaller is better, so best ≤ median ≤ worst.
    EXPECT_LE(first.best, first.median);
    EXPECT_LE(first.median, first.worst);
    EXPECT_LT(first.best, first.worst) << "±10% moves a fund in a mixed market";
    EXPECT_NE(BandSeed("2026-03-02"), BandSeed("2026-03-03"));
    // Index 300 is one past the last of 300 funds, and such a fund gets zero draws instead of a
    // band.
    EXPECT_EQ(ComputeRankBand(market, 300, DefaultScoreWeights(), DefaultAmplitudeWeights(), 1).draws, 0);
    // A stop flag already set before the call makes it return a band with no draws.
    const std::atomic<bool> stopped{true}; // the dialog went: nothing half-drawn comes back
    EXPECT_EQ(ComputeRankBand(market, 123, DefaultScoreWeights(), DefaultAmplitudeWeights(),
                              BandSeed("2026-03-02"), kBandSpread, kBandDraws, &stopped)
                  .draws,
              0);
}

// Builds an archived day ranked 1, 2, 3, … in the order the codes are given.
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
    // Yesterday ranks A–F as 1–6; today it is C1 A2 X3 B4 F5 D6. So X is new, E is gone, C and F
    // climb, and A, B and D drop.
    const RankMoves all = CompareDays(previous, today);
    ASSERT_EQ(all.entered.size(), 1u);
    EXPECT_EQ(all.entered[0].code, "X");
    // A fund that entered carries previousRank 0, since it had no place the day before.
    EXPECT_EQ(all.entered[0].previousRank, 0);
    ASSERT_EQ(all.left.size(), 1u);
    EXPECT_EQ(all.left[0].code, "E");
    ASSERT_EQ(all.risers.size(), 2u);
    EXPECT_EQ(all.risers[0].code, "C"); // 3 → 1
    // Change() is the previous rank minus today's, so a rise is positive and a fall negative.
    EXPECT_EQ(all.risers[0].Change(), 2);
    EXPECT_EQ(all.risers[1].code, "F"); // 6 → 5
    ASSERT_EQ(all.fallers.size(), 3u);
    // Fallers are ordered by the size of the fall, biggest first. B and D both fell by 2, and B
    // comes first because it stands higher today.
    EXPECT_EQ(all.fallers[0].code, "B"); // 2 → 4; D (4 → 6) lost as much but stands lower
    EXPECT_EQ(all.fallers[0].Change(), -2);
    EXPECT_EQ(all.fallers[1].code, "D");
    EXPECT_EQ(all.fallers[2].code, "A");

    // Within the top 3: B falls out to 4th and F (5th) is not in it.
    const RankMoves top3 = CompareDays(previous, today, 3, 1);
    // With a top of 3, only places 1 to 3 count. B left the top although it is still ranked 4th,
    // and X entered it at 3rd.
    ASSERT_EQ(top3.left.size(), 1u);
    EXPECT_EQ(top3.left[0].code, "B");
    EXPECT_EQ(top3.left[0].rank, 4) << "still archived below the top";
    ASSERT_EQ(top3.entered.size(), 1u);
    EXPECT_EQ(top3.entered[0].code, "X");
    ASSERT_EQ(top3.risers.size(), 1u);
    EXPECT_EQ(top3.risers[0].code, "C");
    // A moved from 1 to 2 inside the top, so it is the only faller there. D and F stay outside the
    // top on both days.
    EXPECT_TRUE(top3.fallers.size() == 1 && top3.fallers[0].code == "A");
}

TEST(WeightsChangeNote, SaysWhenTheTwoDaysWereRankedDifferently) {
    // Both days ranked with the defaults, written as weight text, give no note.
    const std::string defaults = RankingWeightsText(DefaultRankingWeights());
    EXPECT_EQ(WeightsChangeNote(defaults, defaults), "");
    EXPECT_EQ(WeightsChangeNote(std::nullopt, std::nullopt), "")
        << "an archive from before weights were kept";
    // The texts differ only in 1.40 against 1.4, so the weights are compared as numbers, not as
    // text.
    EXPECT_EQ(WeightsChangeNote(defaults, "94,88,28,12,1.40,0.4,0.15,0.15,188,110,28,12,1.4,0.7,0.53,0.05"),
              "")
        << "the same numbers written differently";
    const std::string other = "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
    // Different weights on the two days, or no weights kept for the earlier day, give a note
    // containing the checked phrase.
    EXPECT_NE(WeightsChangeNote(defaults, other).find("不同的权重"), std::string::npos);
    EXPECT_NE(WeightsChangeNote(std::nullopt, other).find("没有记下"), std::string::npos);
}

} // namespace
} // namespace fs
