/*
 * Checks that ExplainScore splits a fund's score and amplitude into per-period parts that
 * reproduce exactly what FundScoring::Rate gives the ranking. The parts are the truncated steps of
 * a running sum. Their sum times the scale, truncated, must equal the rating's score and
 * amplitude, and the composite and grade must match too.
 */
#include "history/ScoreExplanation.h"

#include "fund/FakePerformanceCap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace fs {
namespace {

ScoringWeights DefaultScoreWeights() {
    return WeightsFromTexts(kDefaultScoreWeightTexts);
}
ScoringWeights DefaultAmplitudeWeights() {
    return WeightsFromTexts(kDefaultAmplitudeWeightTexts);
}

// The parts, scaled and cut, must give exactly what the ranking shows,
// whatever the returns: truncations on the way, negative sums, a young fund
// with empty long periods, capped returns, extreme values.
TEST(ScoreExplanation, PartsAddUpToTheRankingsFigures) {
    // Seven returns per case, in the period order ReturnsFromNumbers takes them.
    const struct {
        const char* name;
        std::array<double, 7> returns;
    } cases[] = {
        {"typical", {1.2, 3.5, 6, 10, 20, 50, 120}},
        {"negative running sum", {-2, -5, 3, 8, 15, 40, 100}},
        {"all zero", {0, 0, 0, 0, 0, 0, 0}},
        {"young fund, zero months", {0.8, 0, 0, 0, 0, 0, 2.5}},
        {"capped to the replacements", {0, 0, 25, 30, 50, 100, 150}},
        {"fractions that truncate", {0.011, -0.013, 0.017, -0.019, 0.023, -0.029, 0.031}},
        {"huge", {1e6, -1e6, 3e5, 0, 1e5, 7, 1e4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PeriodReturns returns = ReturnsFromNumbers(c.returns);
        const ScoreExplanation explanation =
            ExplainScore(returns, DefaultScoreWeights(), DefaultAmplitudeWeights());
        const FundScoring::Rating rating =
            FundScoring::Rate(returns, DefaultScoreWeights(), DefaultAmplitudeWeights());

        // Summed as std::int64_t, the type of the parts, so the huge case is added without
        // narrowing.
        const std::int64_t scoreSum =
            std::accumulate(explanation.scoreParts.begin(), explanation.scoreParts.end(), std::int64_t{0});
        const std::int64_t amplitudeSum = std::accumulate(explanation.amplitudeParts.begin(),
                                                          explanation.amplitudeParts.end(), std::int64_t{0});
        EXPECT_EQ(scoreSum, explanation.scoreSum);
        EXPECT_EQ(amplitudeSum, explanation.amplitudeSum);
        // trunc cuts toward zero, so a negative total moves up: −396 × 0.15 = −59.4 gives −59.
        EXPECT_EQ(std::trunc(static_cast<double>(scoreSum) * explanation.scoreScale), rating.score);
        EXPECT_EQ(std::trunc(static_cast<double>(amplitudeSum) * explanation.amplitudeScale),
                  rating.amplitude);
        EXPECT_EQ(explanation.score, rating.score);
        EXPECT_EQ(explanation.amplitude, rating.amplitude);
        EXPECT_EQ(explanation.composite, rating.composite);
        EXPECT_EQ(explanation.grade, rating.grade);
        // The check runs over every case, including the negative ones.
        for (const std::int64_t part : explanation.amplitudeParts) {
            EXPECT_GE(part, 0) << "the amplitude only grows";
        }
    }
}

// The running sum is cut after every step, and the parts show it: the
// week adds −188, the month brings the sum to −628, …, −396 in all, and
// trunc(−396 × 0.15) = −59.
TEST(ScoreExplanation, PartsAreTheTruncatedSteps) {
    const ScoreExplanation explanation = ExplainScore(ReturnsFromNumbers({-2, -5, 3, 8, 15, 40, 100}),
                                                      DefaultScoreWeights(), DefaultAmplitudeWeights());
    // Week −2 × 94 = −188; month −5 × 88 = −440; then 3 × 28 = 84, 8 × 12 = 96, 15 × 1.4 = 21, 40
    // × 0.4 = 16 and 100 × 0.15 = 15. Together they total −396.
    EXPECT_EQ(explanation.scoreParts, (std::array<std::int64_t, 7>{-188, -440, 84, 96, 21, 16, 15}));
    EXPECT_EQ(explanation.scoreSum, -396);
    EXPECT_EQ(explanation.score, -59);
    EXPECT_EQ(explanation.amplitude, 37);

    // 0.9 × 94 = 84.6 is cut to 84; the month's 0.5 × 88 = 44 lands on 128.
    const ScoreExplanation cut = ExplainScore(ReturnsFromNumbers({0.9, 0.5, 0, 0, 0, 0, 0}),
                                              DefaultScoreWeights(), DefaultAmplitudeWeights());
    // The running sum is cut after each step, so the week's part loses the 0.6 before the month's
    // 44 is added.
    EXPECT_EQ(cut.scoreParts[0], 84);
    EXPECT_EQ(cut.scoreParts[1], 44);
}

TEST(ScoreExplanation, SignDoesNotChangeTheAmplitudeParts) {
    // The same return with opposite signs in the first period, and nothing elsewhere.
    const auto plus = ExplainScore(ReturnsFromNumbers({1, 0, 0, 0, 0, 0, 0}), DefaultScoreWeights(),
                                   DefaultAmplitudeWeights());
    const auto minus = ExplainScore(ReturnsFromNumbers({-1, 0, 0, 0, 0, 0, 0}), DefaultScoreWeights(),
                                    DefaultAmplitudeWeights());
    // The amplitude parts depend only on the size of the return, while the score part flips sign
    // with it.
    EXPECT_EQ(plus.amplitudeParts, minus.amplitudeParts);
    EXPECT_EQ(plus.amplitude, 9);
    EXPECT_EQ(plus.scoreParts[0], -minus.scoreParts[0]);
}

} // namespace
} // namespace fs
