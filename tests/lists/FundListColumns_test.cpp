/*
 * Checks the column map FundListColumns against the list layouts it indexes. kMembers gives each
 * int member's expected column and the heading at that column in the ranking layout, and the first
 * test reads every member through its pointer and compares both. A death test in a fresh process
 * shows that the map is all zeros until Initialise runs and equals Layout() afterwards.
 * Parameterised cases fix the heading and width of chosen ranking and home columns. A
 * popularity-layout list is shown to share headings with the ranking list for mapped columns and
 * to drop writes past its last column.
 */
#include "lists/FundListColumns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace fs {
namespace {

// One row of kMembers. It holds a pointer to an int member of FundListColumns, so the test can
// read each field as columns.*member without naming it, along with the column index that field
// must hold.
struct MemberCase {
    const char* name;
    int FundListColumns::*member;
    int column;
    const char* heading; // in the 76-column lists
};

// Every member in declaration order, with its column and the heading the
// form shows above that column.
const MemberCase kMembers[] = {
    {"name", &FundListColumns::name, 2, "基金名称"},
    {"code", &FundListColumns::code, 1, "基金代码"},
    {"netValue", &FundListColumns::netValue, 3, "净值"},
    {"dayChange", &FundListColumns::dayChange, 5, "日"},
    {"week", &FundListColumns::week, 6, "周"},
    {"month", &FundListColumns::month, 7, "月"},
    {"quarter", &FundListColumns::quarter, 8, "季"},
    {"year", &FundListColumns::year, 9, "一年"},
    {"threeYears", &FundListColumns::threeYears, 11, "三年"},
    {"grade", &FundListColumns::grade, 13, "乖离开合"},
    {"composite", &FundListColumns::composite, 12, "综合得分"},
    {"netDate", &FundListColumns::netDate, 4, "净值日期"},
    {"estimateToday", &FundListColumns::estimateToday, 14, "当日预测"},
    {"estimateComposite", &FundListColumns::estimateComposite, 15, "预测综合"},
    {"estimateGrade", &FundListColumns::estimateGrade, 16, "预测zf"},
    {"breakMonth", &FundListColumns::breakMonth, 17, "破月线"},
    {"breakQuarter", &FundListColumns::breakQuarter, 18, "破季线"},
    {"breakHalfYear", &FundListColumns::breakHalfYear, 19, "破半年线"},
    {"breakYear", &FundListColumns::breakYear, 21, "破年线"},
    {"rankDrift5", &FundListColumns::rankDrift5, 22, "排位浮动5"},
    {"trendCode", &FundListColumns::trendCode, 23, "多头排列"},
    {"theme1", &FundListColumns::theme1, 24, "概念1"},
    {"theme2", &FundListColumns::theme2, 25, "概念2"},
    {"manager", &FundListColumns::manager, 48, "基金经理"},
    {"fundSize", &FundListColumns::fundSize, 27, "基金规模"},
    {"inceptionDate", &FundListColumns::inceptionDate, 26, "成立时间"},
    {"managerYearReturn", &FundListColumns::managerYearReturn, 53, "从业年报"},
    {"maxReturn", &FundListColumns::maxReturn, 51, "最大收益"},
    {"maxDrawdown", &FundListColumns::maxDrawdown, 52, "最大回撤"},
    {"careerDays", &FundListColumns::careerDays, 49, "从业天数"},
    {"tenureAssets", &FundListColumns::tenureAssets, 61, "任职规模"},
    {"tenureFunds", &FundListColumns::tenureFunds, 59, "任职基数"},
    {"tenureReturn", &FundListColumns::tenureReturn, 54, "任职收益"},
    {"peerReturn", &FundListColumns::peerReturn, 55, "同类回报"},
    {"csi300Return", &FundListColumns::csi300Return, 56, "沪深 300"},
    {"alpha", &FundListColumns::alpha, 58, "阿尔法"},
    {"profileText", &FundListColumns::profileText, 71, "2333"},
    {"extra", &FundListColumns::extra, 74, "预留"},
    {"holdingDrift", &FundListColumns::holdingDrift, 34, "持仓浮动"},
    {"rankDrift", &FundListColumns::rankDrift, 32, "排名浮动"},
    {"variationIndex", &FundListColumns::variationIndex, 35, "变异指数"},
    {"currentHolding", &FundListColumns::currentHolding, 33, "当前持仓"},
    {"currentRank", &FundListColumns::currentRank, 31, "当前排名"},
    {"sizeYearOnYear", &FundListColumns::sizeYearOnYear, 28, "规模同比"},
    {"sizeQuarterOnQuarter", &FundListColumns::sizeQuarterOnQuarter, 29, "规模环比"},
    {"retailShare", &FundListColumns::retailShare, 36, "散户比例"},
    {"institutionShare", &FundListColumns::institutionShare, 37, "机构比例"},
    {"insiderShare", &FundListColumns::insiderShare, 38, "内部比例"},
    {"stockPickRating", &FundListColumns::stockPickRating, 41, "选股评价"},
    {"returnRating", &FundListColumns::returnRating, 42, "收益评价"},
    {"riskRatingF", &FundListColumns::riskRatingF, 43, "抗风险f"},
    {"stabilityRatingF", &FundListColumns::stabilityRatingF, 44, "稳定性f"},
    {"timingRating", &FundListColumns::timingRating, 45, "择时评价"},
    {"overallRating", &FundListColumns::overallRating, 46, "综合评价"},
    {"experienceAbility", &FundListColumns::experienceAbility, 62, "经验能力"},
    {"returnAbility", &FundListColumns::returnAbility, 63, "收益能力"},
    {"riskAbilityP", &FundListColumns::riskAbilityP, 64, "抗风险p"},
    {"stabilityAbilityP", &FundListColumns::stabilityAbilityP, 65, "稳定性p"},
    {"timingAbility", &FundListColumns::timingAbility, 66, "择时能力"},
    {"overallAbility", &FundListColumns::overallAbility, 67, "综合能力"},
};

TEST(FundListColumnsTest, EveryMemberHasItsColumnUnderItsHeading) {
    // Initialise runs first so that Instance returns the fixed layout; before it the map reads as
    // zeros, as the next test shows.
    FundListColumns::Initialise();
    const FundListColumns& columns = FundListColumns::Instance();
    const auto& layout = RankingListLayout();
    for (const MemberCase& c : kMembers) {
        SCOPED_TRACE(c.name);
        // Reads the value through the member pointer in the singleton; SCOPED_TRACE adds the
        // member's name to any failure.
        EXPECT_EQ(columns.*(c.member), c.column);
        // ASSERT rather than EXPECT: a column past the end would make the operator[] on the next
        // line read outside the vector, so the case stops here.
        ASSERT_LT(c.column, static_cast<int>(layout.size()));
        EXPECT_EQ(layout[static_cast<std::size_t>(c.column)].heading, c.heading);
    }
    // The struct must be exactly one int per kMembers row, so a member added to FundListColumns
    // without a row here fails this check.
    EXPECT_EQ(sizeof(FundListColumns), std::size(kMembers) * sizeof(int));
}

// Run in a fresh copy of the test program: before start-up initialises the
// map every member is 0, afterwards it is the fixed layout, and initialising
// again changes nothing.
bool MapIsZeroUntilInitialised() {
    const FundListColumns& before = FundListColumns::Instance();
    // Fails if start-up has already initialised the map, or if any member differs from the
    // value-initialised FundListColumns{}, whose ints are all 0.
    if (FundListColumns::IsInitialised() || !(before == FundListColumns{})) {
        return false;
    }
    FundListColumns::Initialise();
    const FundListColumns& after = FundListColumns::Instance();
    // After Initialise the singleton must equal Layout() and, as a spot check, hold 12 for
    // composite, the column kMembers gives it.
    if (!FundListColumns::IsInitialised() || !(after == FundListColumns::Layout()) || after.composite != 12) {
        return false;
    }
    FundListColumns::Initialise();
    // Compares addresses, so this checks that a second Initialise leaves Instance referring to the
    // same object.
    return &FundListColumns::Instance() == &after;
}

TEST(FundListColumnsTest, ZeroUntilInitialised) {
    // With the threadsafe style, the child process re-runs the test program from the start with
    // only this test selected, so no earlier test has initialised the map there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if every check in MapIsZeroUntilInitialised held; the empty
    // pattern accepts any output.
    EXPECT_EXIT(std::exit(MapIsZeroUntilInitialised() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// layout is a function returning a reference to a layout vector, so one case type serves both the
// ranking and home layouts; label becomes the test's name.
struct LayoutCase {
    const char* label;
    const std::vector<ListColumn>& (*layout)();
    int column;
    const char* heading;
    int width;
};

class ListLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ListLayoutTest, ColumnHasHeadingAndWidth) {
    const LayoutCase& c = GetParam();
    const auto& layout = c.layout();
    ASSERT_LT(c.column, static_cast<int>(layout.size()));
    EXPECT_EQ(layout[static_cast<std::size_t>(c.column)].heading, c.heading);
    EXPECT_EQ(layout[static_cast<std::size_t>(c.column)].width, c.width);
}

// Columns 10, 20, 57, 68, 69 and 71 are the width-1 columns checked, and column 75 is the highest
// index checked. The name generator needs labels that are unique within an instantiation.
INSTANTIATE_TEST_SUITE_P(Ranking, ListLayoutTest,
                         ::testing::Values(LayoutCase{"number", &RankingListLayout, 0, "序号", 40},
                                           LayoutCase{"name", &RankingListLayout, 2, "基金名称", 200},
                                           LayoutCase{"spacer10", &RankingListLayout, 10, "10", 1},
                                           LayoutCase{"spacer20", &RankingListLayout, 20, "20", 1},
                                           LayoutCase{"rankDrift5", &RankingListLayout, 22, "排位浮动5", 80},
                                           LayoutCase{"gap", &RankingListLayout, 47, "间隔", 50},
                                           LayoutCase{"csi300", &RankingListLayout, 56, "沪深 300", 70},
                                           LayoutCase{"managerScore", &RankingListLayout, 57, "经理打分", 1},
                                           LayoutCase{"spacer68", &RankingListLayout, 68, "2333", 1},
                                           LayoutCase{"narrowGap", &RankingListLayout, 69, "间隔", 1},
                                           LayoutCase{"profile", &RankingListLayout, 71, "2333", 1},
                                           LayoutCase{"warning", &RankingListLayout, 72, "该基警示", 500},
                                           LayoutCase{"extra", &RankingListLayout, 74, "预留", 50},
                                           LayoutCase{"last", &RankingListLayout, 75, "卖出尾号", 150}),
                         [](const auto& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(Home, ListLayoutTest,
                         ::testing::Values(LayoutCase{"halfYear", &HomeListLayout, 8, "半年", 60},
                                           LayoutCase{"sinceLaunch", &HomeListLayout, 11, "成立", 60},
                                           LayoutCase{"amplitude", &HomeListLayout, 13, "振幅", 70},
                                           LayoutCase{"last", &HomeListLayout, 15, "zf得分", 60}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ListLayoutTest, ColumnCounts) {
    // Each layout must have exactly as many entries as its column-count constant.
    EXPECT_EQ(RankingListLayout().size(), std::size_t{kRankingListColumnCount});
    EXPECT_EQ(PopularityListLayout().size(), std::size_t{kPopularityListColumnCount});
    EXPECT_EQ(HomeListLayout().size(), std::size_t{kHomeListColumnCount});
}

// The 52-column lists are written through the same map as the ranking
// list: every value sits under its own heading, and what lies beyond the
// 52nd column has no place there.
TEST(ListLayoutTest, NarrowListKeepsValuesUnderTheirHeadings) {
    // Layout() supplies the fixed map without depending on whether Initialise has run in this
    // process.
    const FundListColumns& columns = FundListColumns::Layout();
    FundList narrow(PopularityListLayout());
    FundList wide(RankingListLayout());
    // These are columns 1, 11, 12 and 13 per kMembers, all inside the narrow list, so both lists
    // must show the same heading there.
    for (const int column : {columns.code, columns.threeYears, columns.composite, columns.grade}) {
        EXPECT_EQ(narrow.column(column).heading, wide.column(column).heading) << column;
    }
    EXPECT_EQ(narrow.column(columns.threeYears).heading, "三年");
    EXPECT_EQ(narrow.column(columns.composite).heading, "综合得分");
    // columns.extra is 74, past the narrow list's last column, so setCell drops the write and the
    // read returns an empty string, as FundList does for any out-of-range cell.
    const int row = narrow.insertRow();
    narrow.setCell(row, columns.extra, "note");
    EXPECT_EQ(narrow.cell(row, columns.extra), "");
}

} // namespace
} // namespace fs
