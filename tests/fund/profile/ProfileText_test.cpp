/*
 * Pins down the text and number helpers behind the profile passes, mostly as tables of inputs and
 * expected texts. They cover reading tenure and valuation answers, rounding and printing changes,
 * computing predicted rankings and alpha, planning runs against row limits, matching row updates
 * to their fund, and reading rank drift through a replaceable query.
 */
#include "fund/profile/FundProfile.h"
#include "fund/profile/ProfileText.h"
#include "fund/profile/RankHistory.h"
#include "fund/profile/ValuationAnswer.h"
#include "lists/FundList.h"
#include "lists/FundListColumns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fs {
namespace {

// Each year counts 365 days, so 8年又179天 gives 8 × 365 + 179 = 3099. Empty text stays empty, and
// text without a number gives "0".
TEST(ProfileText, TenureDaysCountsYearsAs365Days) {
    const std::pair<const char*, const char*> cases[] = {
        {"3年又120天", "1215"}, {"200天", "200"}, {"8年又179天", "3099"},
        {"1年又0天", "365"},    {"", ""},         {"未知", "0"},
    };
    for (const auto& [text, days] : cases) {
        EXPECT_EQ(TenureDays(text), days) << text;
    }
}

// In doubles, 35.2 − 28.4 is not exactly 6.8, yet it prints as 6.8. Values round to two decimals,
// and ±0.004 print as "0", never "-0".
TEST(ProfileText, RoundedTextNeverShowsInfinityOrNan) {
    const std::pair<double, const char*> cases[] = {
        {6.8, "6.8"},
        {35.2 - 28.4, "6.8"},
        {-0.347, "-0.35"},
        {0.004, "0"},
        {-0.004, "0"},
        {12, "12"},
        {std::numeric_limits<double>::infinity(), ""},
        {std::nan(""), ""},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(RoundedText(value), text) << value;
    }
    EXPECT_EQ(FloatText(1.25F), "1.25");
    EXPECT_EQ(FloatText(0.123F), "0.123");
    EXPECT_EQ(FloatText(-0.0F), "0");
}

// In the first answer, the pieces from the end are "0.000'", "1.2340" and then the estimate
// "1.24120". "a,b" has too few pieces to give one, and "x,1.5,y" gives its third piece from the
// end, "x".
TEST(ValuationTail, TakesTheThirdPieceFromTheEndOfTheLast28Bytes) {
    const struct {
        const char* name;
        std::string answer;
        std::optional<std::string> estimate;
    } cases[] = {
        {"estimate of the last minute",
         "vm_fd_000123='2024-03-14;0930-1130,1300-1500|2024-03-15~1.2340~0930,1.23510,1.2340,0.000;"
         "1500,1.24120,1.2340,0.000'",
         "1.24120"},
        {"a trailing semicolon some copies add",
         "vm_fd_000123='2024-03-14;0930-1130,1300-1500|2024-03-15~1.2340~1500,1.24120,1.2340,0.000';",
         "1.24120"},
        {"no estimate", "vm_fd_000123='2024-03-14;0930-1130,1300-1500|2024-03-15~~'", std::nullopt},
        {"net value with twelve decimals: the cut estimate is taken whole",
         "vm_fd_JSG1='2024-03-14;0930-1130,1300-1500|2024-03-15~1.234000000000~0930,1.23510,1.234000000000,"
         "0.000;1500,1.24120,1.234000000000,0.000'",
         "1.24120"},
        {"short answer", "a,b", std::nullopt},
        {"three pieces", "x,1.5,y", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValuationEstimateText(c.answer), c.estimate) << c.name;
    }
}

// The session day is the date after the bar. It counts as published when the given date, dashed or
// compact, is that day or later; an empty date or an answer without a session day never counts.
TEST(ValuationTail, AnAnswerOfAPublishedDayIsNoEstimate) {
    const std::string answer =
        "vm_fd_1='2024-03-14;0930-1130,1300-1500|2024-03-15~1.2340~1500,1.2,1.2,0.000'";
    EXPECT_EQ(ValuationSessionDay(answer), "2024-03-15");
    EXPECT_FALSE(ValuationDayPublished(answer, "2024-03-14"));
    EXPECT_TRUE(ValuationDayPublished(answer, "2024-03-15"));
    EXPECT_TRUE(ValuationDayPublished(answer, "20240318"));
    EXPECT_FALSE(ValuationDayPublished(answer, ""));
    EXPECT_FALSE(ValuationDayPublished("<html>404</html>", "2024-03-15"));
}

// The estimate over the net value, minus one, in percent: 1.23456 / 1.2340 gives 0.0454…, kept as
// 0.045. A zero net value gives no change.
TEST(FundProfileFormulas, EstimatedChangeIsRoundedToThreeDecimalsInSinglePrecision) {
    EXPECT_EQ(FloatText(*FundProfile::EstimatedChange(1.2150, 1.2000)), "1.25");
    EXPECT_EQ(FloatText(*FundProfile::EstimatedChange(1.23456, 1.2340)), "0.045");
    EXPECT_EQ(FloatText(*FundProfile::EstimatedChange(0.98, 1.0)), "-2");
    EXPECT_FALSE(FundProfile::EstimatedChange(1.2, 0).has_value());
    EXPECT_EQ(FloatText(*FundProfile::RoundedChange(0.37)), "0.37");
}

// Scoring reads the global weights, so they are reset to the defaults first.
TEST(FundProfileFormulas, PredictionAddsTheChangeToEveryReturn) {
    FundScoring::SetWeights(WeightsFromTexts(kDefaultScoreWeightTexts),
                            WeightsFromTexts(kDefaultAmplitudeWeightTexts));
    // Returns (1.2, 3.5, 6, 10, 20, 50, 120) score 116 with amplitude 27.
    const FundProfile::Prediction unchanged =
        FundProfile::Predict({"1.2", "3.5", "6", "10", "20", "50", "120"}, 0);
    EXPECT_EQ(unchanged.composite, "89");
    EXPECT_EQ(unchanged.grade, "9") << "the grade the ranking gives: of (composite, amplitude)";
    const FundProfile::Prediction down = FundProfile::Predict({"0", "0", "0", "0", "0", "0", "0"}, -1);
    EXPECT_EQ(down.grade, "32");
}

// The tenure return minus the larger of peer and index, so 35.2 − 28.4 = 6.8 either way round, and
// −3.5 − 1.25 = −4.75. An empty tenure return gives empty text.
TEST(FundProfileFormulas, AlphaSubtractsTheLargerBenchmark) {
    const struct {
        const char *tenure, *peer, *index, *alpha;
    } cases[] = {
        {"35.2", "20.1", "28.4", "6.8"},
        {"35.2", "28.4", "20.1", "6.8"},
        {"10", "-5", "", "10"}, // no CSI 300 figure counts as 0
        {"-3.5", "1.25", "1.25", "-4.75"},
        {"", "20.1", "28.4", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FundProfile::Alpha(c.tenure, c.peer, c.index), c.alpha) << c.tenure;
    }
}

// With limits 300 and 100, up to 100 rows run both passes, 101 to 300 run the prediction only, and
// more run nothing. Force lifts the limits, but an empty list still runs nothing, and an empty
// limit text leaves its number out of the notice.
TEST(FundProfileRun, LimitsAndTheForceSwitch) {
    using FundProfile::RunPlan;
    const struct {
        int rows;
        const char *prediction, *extended;
        bool force;
        RunPlan plan;
        const char* notice;
    } cases[] = {
        {0, "300", "100", false, RunPlan::Nothing, "空列表，逗我玩呢？"},
        {0, "300", "100", true, RunPlan::Nothing, "空列表，逗我玩呢？"},
        {100, "300", "100", false, RunPlan::BothPasses, ""},
        {101, "300", "100", false, RunPlan::PredictionOnly,
         "列表信息超过100条，只能显示预测信息，无法读取扩展信息，可在设置中修改"},
        {300, "300", "100", false, RunPlan::PredictionOnly,
         "列表信息超过100条，只能显示预测信息，无法读取扩展信息，可在设置中修改"},
        {301, "300", "100", false, RunPlan::Nothing, "列表信息超过300条，无法读取扩展信息，可在设置中修改"},
        {5000, "300", "100", true, RunPlan::BothPasses, ""},
        {1, "", "100", false, RunPlan::Nothing, "列表信息超过条，无法读取扩展信息，可在设置中修改"},
    };
    for (const auto& c : cases) {
        const FundProfile::RunDecision decision =
            FundProfile::PlanRun(c.rows, c.prediction, c.extended, c.force);
        EXPECT_EQ(decision.plan, c.plan) << c.rows;
        EXPECT_EQ(decision.notice, c.notice) << c.rows;
    }
}

// After row 0 is removed, the update for row 2 and code 000003 lands on row 1, where that fund now
// is. An update for a fund no longer in the list is refused.
TEST(FundProfileRun, RowUpdatesFollowTheirFundWhenTheListChanged) {
    FundListColumns::Initialise();
    const FundListColumns& columns = FundListColumns::Instance();
    FundList list(RankingListLayout());
    for (const char* code : {"000001", "000002", "000003"}) {
        list.setCell(list.insertRow(), columns.code, code);
    }
    EXPECT_TRUE(FundProfile::ApplyRowUpdate(list, {1, "000002", {{columns.theme1, "科技"}}}));
    EXPECT_EQ(list.cell(1, columns.theme1), "科技");
    list.removeRow(0); // sorted or edited meanwhile: the row moved up
    EXPECT_TRUE(FundProfile::ApplyRowUpdate(list, {2, "000003", {{columns.theme1, "医药"}}}));
    EXPECT_EQ(list.cell(1, columns.theme1), "医药");
    EXPECT_FALSE(FundProfile::ApplyRowUpdate(list, {0, "000001", {{columns.theme1, "x"}}}));
}

// The first value the query returns minus the last, so 12 − 20 = −8. One value, or no query, gives
// empty text.
TEST(RankHistory, DriftComparesTheNewestWithTheOldestUpload) {
    EXPECT_EQ(FundProfile::RankDelta("000001"), "") << "no cloud connection";
    SetRankHistoryQuery([](std::string_view code) {
        return code == "000001" ? std::vector<std::int64_t>{12, 30, 40, 25, 20}
                                : std::vector<std::int64_t>{7};
    });
    EXPECT_EQ(FundProfile::RankDelta("000001"), "-8");
    EXPECT_EQ(FundProfile::RankDelta("000002"), "") << "one upload has no drift";
    SetRankHistoryQuery({});
    EXPECT_EQ(FundProfile::RankDelta("000001"), "");
}

} // namespace
} // namespace fs
