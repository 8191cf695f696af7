/*
 * Checks the fund rating arithmetic against worked numbers. It covers weights and returns read
 * from text, the truncating score and amplitude sums, their clamped difference, and the grade read
 * from amplitude against that difference. It also covers the process-wide weights that can be set
 * only once, and the market index taken from a ranking list. Score and Amplitude each take seven
 * period returns and eight weights, the last of which scales the finished sum; Rate combines both
 * into a composite and a grade. The once-only weights are checked in a death-test child, so no
 * other test has touched them.
 */
#include "fund/FundScoring.h"

#include "lists/FundList.h"
#include "lists/FundListColumns.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace fs {
namespace {

// Built once and shared by the rating cases and the process-weight check, which both depend on the
// exact values listed in the first test.
const ScoringWeights kScoreDefaults = WeightsFromTexts(kDefaultScoreWeightTexts);
const ScoringWeights kAmplitudeDefaults = WeightsFromTexts(kDefaultAmplitudeWeightTexts);

TEST(ScoringWeightsTest, DefaultTextsGiveTheWeightsOfBothGroups) {
    EXPECT_EQ(kScoreDefaults, (ScoringWeights{{94, 88, 28, 12, 1.4, 0.4, 0.15, 0.15}}));
    EXPECT_EQ(kAmplitudeDefaults, (ScoringWeights{{188, 110, 28, 12, 1.4, 0.7, 0.53, 0.05}}));
}

// A text counts by its leading number: blanks before it are skipped and junk after it is dropped,
// so " 3" is 3 and "2.5x" is 2.5. An empty or non-numeric text weighs 0.
TEST(ScoringWeightsTest, UnreadableTextsWeighNothing) {
    const ScoringWeights weights =
        WeightsFromTexts(std::array<std::string, 8>{"", "abc", "2.5x", " 3", "-1", "", "", ""});
    EXPECT_EQ(weights, (ScoringWeights{{0, 0, 2.5, 3, -1, 0, 0, 0}}));
}

TEST(PeriodReturnsTest, TextsAreCutToSinglePrecision) {
    // Returns are held as float: empty text and "--" read as 0, and values past float range become
    // an infinity of the same sign instead of failing.
    const PeriodReturns returns =
        ReturnsFromTexts(std::array<std::string_view, 7>{"0.7", "", "--", "12.5", "-3", "1e50", "-1e50"});
    EXPECT_EQ(returns[0], 0.7f);
    // 0.7 does not come back as the double 0.7, which is what the single_precision_input score
    // case relies on.
    EXPECT_NE(static_cast<double>(returns[0]), 0.7);
    EXPECT_EQ(returns[1], 0.0f);
    EXPECT_EQ(returns[2], 0.0f);
    EXPECT_EQ(returns[3], 12.5f);
    EXPECT_EQ(returns[4], -3.0f);
    EXPECT_TRUE(std::isinf(returns[5]) && returns[5] > 0);
    EXPECT_TRUE(std::isinf(returns[6]) && returns[6] < 0);
}

// One expected rating per set of returns. gradeOfComposite is GradeNumber(composite, amplitude),
// as Rate reports it, and gradeOfScore is GradeNumber(score, amplitude).
struct RatingCase {
    const char* label;
    std::array<double, 7> returns;
    int score;
    int amplitude;
    int composite;
    int gradeOfComposite;
    int gradeOfScore;
};

class DefaultWeightsRatingTest : public ::testing::TestWithParam<RatingCase> {};

TEST_P(DefaultWeightsRatingTest, GivesScoreAmplitudeCompositeAndBothGrades) {
    const RatingCase& c = GetParam();
    const PeriodReturns returns = ReturnsFromNumbers(c.returns);
    const FundScoring::Rating rating = FundScoring::Rate(returns, kScoreDefaults, kAmplitudeDefaults);
    EXPECT_EQ(rating.score, c.score);
    EXPECT_EQ(rating.amplitude, c.amplitude);
    EXPECT_EQ(rating.composite, c.composite);
    // For typical, 27 / (89 - 27) = 0.435 lies past the eighth 0.05 step, which gives grade 9;
    // GradeNumber(116, 27) uses 27 / 89 = 0.303, which gives grade 7.
    EXPECT_EQ(rating.grade, c.gradeOfComposite);
    EXPECT_EQ(FundScoring::GradeNumber(rating.score, rating.amplitude), c.gradeOfScore);
}

// typical with the default weights: the score sums 1.2 x 94 = 112.8 cut to 112, then 420, 588,
// 708, 736, 756, 774, and 774 x 0.15 = 116.1 cuts to 116. The amplitude gaps 159.4, 217, 48, 92,
// 7, 28.6 sum, cut each step, to 551, and 551 x 0.05 cuts to 27.
INSTANTIATE_TEST_SUITE_P(
    Examples, DefaultWeightsRatingTest,
    ::testing::Values(RatingCase{"typical", {1.2, 3.5, 6, 10, 20, 50, 120}, 116, 27, 89, 9, 7},
                      RatingCase{"all_zero", {0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 32, 32},
                      // Partial sums -188 -628 -544 -448 -427 -411 -396; -396 x 0.15 = -59.4 cuts to -59.
                      RatingCase{"losses", {-2, -5, 3, 8, 15, 40, 100}, -59, 37, -96, 32, 32},
                      // The amplitude does not see the sign of a return.
                      RatingCase{"one_week_loss", {-1, 0, 0, 0, 0, 0, 0}, -14, 9, -23, 32, 32},
                      RatingCase{"one_week_gain", {1, 0, 0, 0, 0, 0, 0}, 14, 9, 5, 32, 32}),
    [](const auto& info) { return std::string(info.param.label); });

// Seven weights pair with the seven returns, and the eighth scales the finished sum.
struct FormulaCase {
    const char* label;
    std::array<double, 7> returns;
    ScoringWeights weights;
    int expected;
};

class ScoreFormulaTest : public ::testing::TestWithParam<FormulaCase> {};

// This overload takes its weights from the case, not from the process-wide weights.
TEST_P(ScoreFormulaTest, Score) {
    const FormulaCase& c = GetParam();
    EXPECT_EQ(FundScoring::Score(ReturnsFromNumbers(c.returns), c.weights), c.expected);
}

// In scale_cut_toward_zero, -10 x 0.55 = -5.5 cuts to -5, not -6; in since_launch_counts, the last
// return alone gives 100 x 0.15 = 15.
INSTANTIATE_TEST_SUITE_P(
    Rounding, ScoreFormulaTest,
    ::testing::Values(
        // The running sum is cut after every step: 0.6 + 0.6 never reaches 1.
        FormulaCase{"cut_each_step", {0.6, 0.6, 0, 0, 0, 0, 0}, {{1, 1, 1, 1, 1, 1, 1, 1}}, 0},
        FormulaCase{"cut_toward_zero", {-0.6, -0.6, -0.6, 0, 0, 0, 0}, {{1, 1, 1, 1, 1, 1, 1, 1}}, 0},
        // 0.7 in single precision is 0.69999999; times 10 stays below 7.
        FormulaCase{"single_precision_input", {0.7, 0, 0, 0, 0, 0, 0}, {{10, 0, 0, 0, 0, 0, 0, 1}}, 6},
        FormulaCase{"scale_cut_toward_zero", {-10, 0, 0, 0, 0, 0, 0}, {{1, 0, 0, 0, 0, 0, 0, 0.55}}, -5},
        FormulaCase{"since_launch_counts", {0, 0, 0, 0, 0, 0, 100}, {{0, 0, 0, 0, 0, 0, 0.15, 1}}, 15}),
    [](const auto& info) { return std::string(info.param.label); });

// Amplitude multiplies each absolute return by its weight and sums the gaps between neighbouring
// products. In weighted_neighbours the products 4, 1, 1, 1, 1, 1, 10 leave gaps of 3 and 9, giving
// 12; in scale the single gap of 10 times 0.25 is 2.5, cut to 2.
class AmplitudeFormulaTest : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(AmplitudeFormulaTest, Amplitude) {
    const FormulaCase& c = GetParam();
    EXPECT_EQ(FundScoring::Amplitude(ReturnsFromNumbers(c.returns), c.weights), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rounding, AmplitudeFormulaTest,
    ::testing::Values(
        // Neighbour differences 0.5 each: cut after every step, the sum stays 0.
        FormulaCase{"cut_each_step", {0.5, 1, 0.5, 1, 0.5, 1, 0.5}, {{1, 1, 1, 1, 1, 1, 1, 1}}, 0},
        // |(-3) - 5| would be 8; the absolute values give |3 - 5| = 2.
        FormulaCase{"absolute_returns", {-3, 5, 5, 5, 5, 5, 5}, {{1, 1, 1, 1, 1, 1, 1, 1}}, 2},
        FormulaCase{"weighted_neighbours", {1, 1, 1, 1, 1, 1, 1}, {{4, 1, 1, 1, 1, 1, 10, 1}}, 12},
        FormulaCase{"scale", {10, 0, 0, 0, 0, 0, 0}, {{1, 1, 1, 1, 1, 1, 1, 0.25}}, 2}),
    [](const auto& info) { return std::string(info.param.label); });

// a and b are passed to GradeNumber in that order, as composite or score first and amplitude
// second.
struct GradeCase {
    const char* label;
    std::int32_t a;
    std::int32_t b;
    int grade;
};

class GradeTest : public ::testing::TestWithParam<GradeCase> {};

TEST_P(GradeTest, GradeOfReferenceAndAmplitude) {
    const GradeCase& c = GetParam();
    EXPECT_EQ(FundScoring::GradeNumber(c.a, c.b), c.grade);
    // Grade gives the same number written as decimal text.
    EXPECT_EQ(FundScoring::Grade(c.a, c.b), std::to_string(c.grade));
}

// ratio = b / (a - b); each threshold 0.05 n belongs to the next grade, and a
// ratio within 1e-7 below a threshold counts as on it. A ratio of 1 or more
// means b is not below a - b, which is grade 32 already.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, GradeTest,
    ::testing::Values(GradeCase{"ratio_zero", 100, 0, 1}, GradeCase{"just_below_first", 104, 4, 1},
                      GradeCase{"on_first", 105, 5, 2}, GradeCase{"just_above_first", 20999000, 1000000, 2},
                      GradeCase{"below_first_beyond_tolerance", 20999000, 999000, 1},
                      // 1000000 / 20000001 = 0.05 - 2.5e-9: within the tolerance.
                      GradeCase{"below_first_within_tolerance", 21000001, 1000000, 2},
                      GradeCase{"on_second", 110, 10, 3}, GradeCase{"on_nineteenth", 195, 95, 20},
                      GradeCase{"just_below_one", 199, 99, 20},
                      // 20000000 / 20000001 = 1 - 5e-8: within the tolerance of the twentieth threshold.
                      GradeCase{"below_one_within_tolerance", 40000001, 20000000, 21},
                      GradeCase{"amplitude_equals_difference", 200, 100, 32},
                      GradeCase{"amplitude_above_difference", 150, 100, 32},
                      GradeCase{"difference_negative", -96, 37, 32}, GradeCase{"both_zero", 0, 0, 32}),
    [](const auto& info) { return std::string(info.param.label); });

// Composite is the first argument minus the second, clamped to int range, so a difference beyond
// INT_MIN or INT_MAX stops at that bound instead of wrapping.
TEST(CompositeTest, DifferenceDoesNotOverflow) {
    EXPECT_EQ(FundScoring::Composite(116, 27), 89);
    EXPECT_EQ(FundScoring::Composite(INT_MIN, INT_MAX), INT_MIN);
    EXPECT_EQ(FundScoring::Composite(INT_MAX, -5), INT_MAX);
}

// The process-wide weights are checked in a fresh copy of the test program,
// so no other test has set them yet.
bool ProcessWeightsBehave() {
    const PeriodReturns returns = ReturnsFromNumbers({1.2, 3.5, 6, 10, 20, 50, 120});
    // Before any SetWeights call both weight sets are all zero, so the one-argument Score and
    // Amplitude give 0 for any returns.
    if (FundScoring::WeightsAreSet() || FundScoring::ScoreWeights() != ScoringWeights{} ||
        FundScoring::AmplitudeWeights() != ScoringWeights{} || FundScoring::Score(returns) != 0 ||
        FundScoring::Amplitude(returns) != 0) {
        return false;
    }
    // Only the first SetWeights call succeeds.
    if (!FundScoring::SetWeights(kScoreDefaults, kAmplitudeDefaults)) {
        return false;
    }
    const ScoringWeights doubled =
        WeightsFromTexts(std::array<std::string_view, 8>{"2", "2", "2", "2", "2", "2", "2", "2"});
    // Editing a weight box after start-up changes no score.
    if (FundScoring::SetWeights(doubled, doubled)) {
        return false;
    }
    // The defaults from the first call still apply: the typical returns rate 116 and 27, as in the
    // rating cases.
    return FundScoring::WeightsAreSet() && FundScoring::Score(returns) == 116 &&
           FundScoring::Amplitude(returns) == 27;
}

TEST(ProcessWeightsTest, ZeroUntilSetOnceThenFixed) {
    // The threadsafe style runs the child by re-executing the test program, which gives it the
    // untouched process-wide weights the helper needs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only the exit code crosses back, so a failure here shows that some check in the helper
    // failed, not which one.
    EXPECT_EXIT(std::exit(ProcessWeightsBehave() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

class MarketIndexTest : public ::testing::Test {
protected:
    // RankingList looks up the composite column through FundListColumns::Instance(), so the
    // columns are set up before each test.
    void SetUp() override { FundListColumns::Initialise(); }

    // A ranking list whose composite column holds the given texts, row by row.
    static FundList RankingList(const std::vector<std::string>& composites) {
        FundList list(RankingListLayout());
        for (const std::string& text : composites) {
            const int row = list.insertRow();
            list.setCell(row, FundListColumns::Instance().composite, text);
        }
        return list;
    }

    static std::vector<std::string> Rows(int count, const std::string& text) {
        return std::vector<std::string>(static_cast<std::size_t>(count), text);
    }
};

// Counting rows from 0, indices 21 through 70 are summed and the total is always divided by 50.
TEST_F(MarketIndexTest, AveragesRows21To70) {
    std::vector<std::string> composites;
    for (int row = 0; row < 90; ++row) {
        composites.push_back(std::to_string(row));
    }
    composites[20] = "100000"; // the 21st fund is not counted
    composites[71] = "100000"; // nor the 72nd
    // 21 + 22 + ... + 70 = 2275
    EXPECT_DOUBLE_EQ(FundScoring::MarketIndex(RankingList(composites)), 45.5);
}

TEST_F(MarketIndexTest, MissingRowsDiluteTheIndex) {
    // An empty list and a list of 21 rows reach no counted row, so the index is 0.
    EXPECT_DOUBLE_EQ(FundScoring::MarketIndex(RankingList({})), 0.0);
    EXPECT_DOUBLE_EQ(FundScoring::MarketIndex(RankingList(Rows(21, "300"))), 0.0);
    // Nine counted rows (21..29) of 300, divided by 50 all the same.
    EXPECT_DOUBLE_EQ(FundScoring::MarketIndex(RankingList(Rows(30, "300"))), 54.0);
}

TEST_F(MarketIndexTest, TakesWholeValues) {
    // Each composite counts by its whole part, cut toward zero; unreadable or empty text counts as
    // 0.
    std::vector<std::string> composites = Rows(71, "0");
    composites[21] = "12.9";
    composites[22] = "-3.7";
    composites[23] = "abc";
    composites[24] = "";
    composites[25] = "40";
    // 12 - 3 + 0 + 0 + 40 = 49
    EXPECT_DOUBLE_EQ(FundScoring::MarketIndex(RankingList(composites)), 0.98);
}

TEST_F(MarketIndexTest, UpdateHandsTheTextToTheSink) {
    std::vector<std::string> shown;
    // The sink receives the index as text.
    FundScoring::SetMarketIndexSink([&shown](const std::string& text) { shown.push_back(text); });
    EXPECT_DOUBLE_EQ(FundScoring::UpdateMarketIndex(RankingList(Rows(80, "301"))), 301.0);
    EXPECT_DOUBLE_EQ(FundScoring::UpdateMarketIndex(RankingList(Rows(30, "300"))), 54.0);
    // An empty sink is allowed: the update still returns the index but hands its text to no one,
    // so shown collects only two texts.
    FundScoring::SetMarketIndexSink({});
    EXPECT_DOUBLE_EQ(FundScoring::UpdateMarketIndex(RankingList({})), 0.0);
    EXPECT_EQ(shown, (std::vector<std::string>{"301", "54"}));
}

} // namespace
} // namespace fs
