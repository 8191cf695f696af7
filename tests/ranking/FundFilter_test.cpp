/*
 * Checks FilterList, which deletes rows that fail any ticked criterion, renumbers column 0 and
 * returns how many rows went. A fixture builds a ranking list whose code column holds labels r0,
 * r1 ... so tests can name the survivors. It also seeds column 0 with a stale 99 to expose the
 * renumbering. Parameterised cases cover range criteria, the position window and keyword inclusion
 * and exclusion, and a column test shows each range criterion reads its own column. Further tests
 * cover themes, rows failing several criteria, unticked criteria, bulk notification, the home
 * list's layout and the list each page filters.
 */
#include "ranking/FundFilter.h"

#include "lists/FundList.h"
#include "lists/FundListColumns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

// A ranking list whose rows carry a label in the code column, so the tests
// can say which rows survive.
class FilterFixture {
protected:
    // Sets up the column layout that codeColumn and the tests read through Layout.
    FilterFixture() { FundListColumns::Initialise(); }

    // Adds rows labelled r0, r1 ... with `values[i]` in `column`.
    void addRows(int column, const std::vector<std::string>& values) {
        for (const std::string& value : values) {
            const int row = list.insertRow();
            list.setCell(row, 0, "99"); // stale numbers, to see the renumbering
            // The label uses the index insertRow returned, so labels match starting positions only
            // when the list begins empty.
            list.setCell(row, codeColumn(), "r" + std::to_string(row));
            list.setCell(row, column, value);
        }
    }

    std::vector<std::string> labels() const {
        std::vector<std::string> result;
        for (int row = 0; row < list.rowCount(); ++row) {
            result.emplace_back(list.cell(row, codeColumn()));
        }
        return result;
    }

    static int codeColumn() { return FundListColumns::Layout().code; }

    FundList list{RankingListLayout()};
    // Indexed by criterion number; each test fills only the entries it needs.
    FilterCriteria criteria;
};

// --- One criterion over one column -------------------------------------------

struct CriterionCase {
    const char* label;
    int criterion;
    int FundListColumns::*column; // nullptr: the position criterion, or both themes (see below)
    const char* minimum;
    const char* maximum;
    std::vector<std::string> cells; // one row each
    std::vector<std::string> kept;  // labels of the rows left
};

class CriterionTest : public FilterFixture, public ::testing::TestWithParam<CriterionCase> {};

TEST_P(CriterionTest, KeepsTheRowsThatPass) {
    const CriterionCase& c = GetParam();
    // Without a member, cells go to the net value column; the position criterion ignores them and
    // keeps rows by their 1-based place.
    const int column = c.column ? FundListColumns::Layout().*c.column : FundListColumns::Layout().netValue;
    addRows(column, c.cells);
    // Ticks the criterion with the case's minimum and maximum text.
    criteria[c.criterion] = FilterCriterion{true, c.minimum, c.maximum};

    const int removed = FilterList(list, criteria);

    EXPECT_EQ(labels(), c.kept);
    // The return value must equal the rows removed, e.g. 4 cells with 3 kept gives 1.
    EXPECT_EQ(removed, static_cast<int>(c.cells.size() - c.kept.size()));
    for (int row = 0; row < list.rowCount(); ++row) {
        // Survivors are renumbered 1 to n, overwriting the seeded 99.
        EXPECT_EQ(list.cell(row, 0), std::to_string(row + 1));
    }
}

using C = FundListColumns;
using Rows = std::vector<std::string>;

// Whole-kind bounds and values truncate. In composite_whole_bounds the minimum 300.9 becomes 300,
// so 300.7 and 9999.5 pass while 299.99 and 10000 fail. Number-kind bounds allow 1e-7, so
// 9.99999995 passes a minimum of 10 but 9.9999 fails. Empty or non-numeric cells read as 0, and
// trend codes compare as numbers, so 10 fails a minimum of 11.
INSTANTIATE_TEST_SUITE_P(
    Ranges, CriterionTest,
    ::testing::Values(
        // Whole kind: fractions of value and bounds are dropped.
        CriterionCase{
            "grade_below_max", 1, &C::grade, "", "99", {"5", "100", "99.9", ""}, {"r0", "r2", "r3"}},
        CriterionCase{"composite_whole_bounds",
                      2,
                      &C::composite,
                      "300.9",
                      "9999",
                      {"300.7", "299.99", "9999.5", "10000"},
                      {"r0", "r2"}},
        CriterionCase{"composite_non_numeric_is_zero", 2, &C::composite, "-1", "0", {"abc", "1"}, {"r0"}},
        // Position: the defaults keep rows 1 to 100; here 1 to 2.
        CriterionCase{"position_defaults", 3, nullptr, "", "2", {"a", "b", "c", "d"}, {"r0", "r1"}},
        CriterionCase{"position_window", 3, nullptr, "2", "3", {"a", "b", "c", "d"}, {"r1", "r2"}},
        // Number kind with the 1e-7 tolerance; an empty minimum is 0.
        CriterionCase{"day_change_empty_minimum_drops_losses",
                      4,
                      &C::dayChange,
                      "",
                      "99",
                      {"-0.01", "0", "1.5", "", "99.5"},
                      {"r1", "r2", "r3"}},
        CriterionCase{"quarter_tolerance_at_minimum",
                      7,
                      &C::quarter,
                      "10",
                      "999",
                      {"9.99999995", "9.9999", "10"},
                      {"r0", "r2"}},
        CriterionCase{"year_tolerance_at_maximum",
                      8,
                      &C::year,
                      "25",
                      "9999",
                      {"9999.00000005", "9999.001", "30"},
                      {"r0", "r2"}},
        CriterionCase{"alpha_negative_minimum",
                      11,
                      &C::alpha,
                      "-20",
                      "999",
                      {"-20", "-20.5", "", "3"},
                      {"r0", "r2", "r3"}},
        CriterionCase{"trend_code_as_number",
                      18,
                      &C::trendCode,
                      "11",
                      "111",
                      {"111", "110", "10", "1", "0"},
                      {"r0", "r1"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Keywords split on commas and match as case-sensitive substrings of the name. Inclusion keeps a
// row holding any word and drops every row when the box has no non-empty word. Exclusion drops a
// row holding any word and drops nothing when there is none, so ,债 still removes 纯债A.
INSTANTIATE_TEST_SUITE_P(
    Keywords, CriterionTest,
    ::testing::Values(
        CriterionCase{"include_any_word",
                      12,
                      &C::name,
                      "易方达,广发",
                      "",
                      {"易方达蓝筹", "广发科技", "华夏成长", ""},
                      {"r0", "r1"}},
        CriterionCase{"include_empty_box_drops_all", 12, &C::name, "", "", {"易方达蓝筹", "华夏"}, {}},
        CriterionCase{"include_only_commas_drops_all", 12, &C::name, ",,", "", {"易方达蓝筹", "华夏"}, {}},
        CriterionCase{
            "include_empty_word_is_ignored", 12, &C::name, "易方达,,", "", {"易方达蓝筹", "华夏"}, {"r0"}},
        CriterionCase{
            "include_is_case_sensitive", 12, &C::name, "ETF", "", {"沪深300ETF联接", "etf联接"}, {"r0"}},
        CriterionCase{"exclude_default_words",
                      13,
                      &C::name,
                      "封闭,持有,定,债",
                      "",
                      {"某某封闭运作", "三年持有期", "定期开放", "纯债A", "易方达蓝筹"},
                      {"r4"}},
        CriterionCase{"exclude_empty_box_drops_none", 13, &C::name, "", "", {"纯债A", "华夏"}, {"r0", "r1"}},
        CriterionCase{
            "exclude_empty_words_drop_none", 13, &C::name, ",", "", {"纯债A", "华夏"}, {"r0", "r1"}},
        CriterionCase{"exclude_with_leading_comma", 13, &C::name, ",债", "", {"纯债A", "华夏"}, {"r1"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Every range criterion reads the column of its member: the first row holds
// a failing value in that column, the second passes, and every other column
// holds the failing value too, so reading the wrong column shows.
struct ColumnCase {
    int criterion;
    int FundListColumns::*column;
};

class CriterionColumnTest : public FilterFixture, public ::testing::TestWithParam<ColumnCase> {};

TEST_P(CriterionColumnTest, ReadsItsOwnColumn) {
    const ColumnCase& c = GetParam();
    const int column = FundListColumns::Layout().*c.column;
    for (int row = 0; row < 2; ++row) {
        list.insertRow();
        // Column 0 is skipped; every other cell gets -500, which fails the 1 to 100 bounds.
        for (int other = 1; other < list.columnCount(); ++other) {
            list.setCell(row, other, "-500");
        }
    }
    // Only row 1's own column passes, so reading any other column would remove both rows.
    list.setCell(1, column, "50");
    criteria[c.criterion] = FilterCriterion{true, "1", "100"};

    EXPECT_EQ(FilterList(list, criteria), 1);
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.cell(0, column), "50");
}

// Criterion 3 reads the position and 12, 13, 19 and 20 are keyword criteria, so none appears here.
INSTANTIATE_TEST_SUITE_P(
    Cases, CriterionColumnTest,
    ::testing::Values(ColumnCase{1, &C::grade}, ColumnCase{2, &C::composite}, ColumnCase{4, &C::dayChange},
                      ColumnCase{5, &C::week}, ColumnCase{6, &C::month}, ColumnCase{7, &C::quarter},
                      ColumnCase{8, &C::year}, ColumnCase{9, &C::threeYears}, ColumnCase{10, &C::careerDays},
                      ColumnCase{11, &C::alpha}, ColumnCase{14, &C::overallRating},
                      ColumnCase{15, &C::overallAbility}, ColumnCase{16, &C::rankDrift},
                      ColumnCase{17, &C::sizeQuarterOnQuarter}, ColumnCase{18, &C::trendCode}),
    [](const auto& info) { return "criterion_" + std::to_string(info.param.criterion); });

// --- Several criteria, themes, lists --------------------------------------------

class FundFilterTest : public FilterFixture, public ::testing::Test {};

// Inclusion of 新能源 or 半导体 keeps r0 through its first theme and r1 through its second, dropping r2
// and r3.
TEST_F(FundFilterTest, ThemeKeywordsLookInBothThemes) {
    const C& columns = FundListColumns::Layout();
    addRows(columns.theme1, {"半导体", "医药", "白酒", "房地产"});
    list.setCell(1, columns.theme2, "新能源");
    list.setCell(2, columns.theme2, "房地产开发");

    FilterCriteria include;
    include[19] = FilterCriterion{true, "新能源,半导体", ""};
    // Filtering a copy leaves list whole for the exclusion check below.
    FundList copy = list;
    FilterList(copy, include);
    std::vector<std::string> kept;
    for (int row = 0; row < copy.rowCount(); ++row) {
        kept.emplace_back(copy.cell(row, codeColumn()));
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"r0", "r1"}));

    // r3 has 房地产 in its first theme and r2's second theme 房地产开发 contains the word, so both go.
    criteria[20] = FilterCriterion{true, "房地产", ""};
    FilterList(list, criteria);
    EXPECT_EQ(labels(), (std::vector<std::string>{"r0", "r1"}));
}

TEST_F(FundFilterTest, EmptyThemeBoxesFollowTheKeywordRules) {
    addRows(FundListColumns::Layout().theme1, {"半导体", ""});
    criteria[20] = FilterCriterion{true, "", ""};
    FilterList(list, criteria);
    EXPECT_EQ(list.rowCount(), 2);
    // The empty exclusion stays ticked while the empty inclusion is added; the inclusion alone
    // drops both rows.
    criteria[19] = FilterCriterion{true, "", ""};
    FilterList(list, criteria);
    EXPECT_EQ(list.rowCount(), 0);
}

// Row r1 fails the week minimum and holds 债; r3 fails the week and month minimums and holds 债;
// empty month cells read 0 and pass -1.
TEST_F(FundFilterTest, RowFailingSeveralCriteriaIsDeletedOnceAndNumbersCloseUp) {
    const C& columns = FundListColumns::Layout();
    addRows(columns.week, {"5", "-1", "6", "-2", "7"});
    list.setCell(1, columns.name, "纯债");
    list.setCell(3, columns.name, "某债券");
    list.setCell(3, columns.month, "-9");
    list.setSelected(4, true);
    list.setCurrentRow(4);
    criteria[5] = FilterCriterion{true, "0", "999"};
    criteria[6] = FilterCriterion{true, "-1", "999"};
    criteria[13] = FilterCriterion{true, "债", ""};

    // Several failures spread over two rows still count as 2 removed.
    EXPECT_EQ(FilterList(list, criteria), 2);

    EXPECT_EQ(labels(), (std::vector<std::string>{"r0", "r2", "r4"}));
    for (int row = 0; row < list.rowCount(); ++row) {
        EXPECT_EQ(list.cell(row, 0), std::to_string(row + 1));
    }
    // The surviving rows keep their selection and the current row.
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{2}));
    EXPECT_EQ(list.currentRow(), 2);
}

// Unticked criteria are ignored even with bounds of 1000 to 1001 that every row would fail, yet
// column 0 is still rewritten, turning row 1's seeded 99 into 2.
TEST_F(FundFilterTest, NothingTickedRemovesNothingButRenumbers) {
    addRows(FundListColumns::Layout().week, {"-5", "5"});
    for (int number = 1; number <= kFilterCriterionCount; ++number) {
        criteria[number] = FilterCriterion{false, "1000", "1001"};
    }
    EXPECT_EQ(FilterList(list, criteria), 0);
    EXPECT_EQ(labels(), (std::vector<std::string>{"r0", "r1"}));
    EXPECT_EQ(list.cell(1, 0), "2");
}

// Rows r0 (-5) and r2 (-1) fall below the minimum of 0, yet no per-row remove or cell notification
// may reach the observer; current-row and selection calls are not counted here.
TEST_F(FundFilterTest, FilterIsOneBulkChange) {
    struct Observer : FundListObserver {
        int begun = 0;
        int single = 0;
        void bulkChangeBegun() override { ++begun; }
        void bulkChangeEnded() override {}
        void rowsAboutToBeInserted(int, int) override { ++single; }
        void rowsInserted() override {}
        void rowsAboutToBeRemoved(int, int) override { ++single; }
        void rowsRemoved() override {}
        void cellChanged(int, int) override { ++single; }
        void currentRowChanged(int) override {}
        void selectionChanged() override {}
    } observer;
    addRows(FundListColumns::Layout().week, {"-5", "5", "-1"});
    criteria[5] = FilterCriterion{true, "0", "9"};
    list.setObserver(&observer);
    FilterList(list, criteria);
    list.setObserver(nullptr);
    EXPECT_EQ(observer.begun, 1);
    EXPECT_EQ(observer.single, 0);
}

TEST_F(FundFilterTest, HomeListIsTestedInItsOwnColumns) {
    // On the 16-column home list the composite member (12) is its 得分
    // column, and columns past its end read as empty, that is 0.
    FundList home(HomeListLayout());
    for (const char* score : {"400", "200"}) {
        const int row = home.insertRow();
        home.setCell(row, 12, score);
    }
    FilterCriteria composite;
    composite[2] = FilterCriterion{true, "300", "9999"};
    // 400 passes the 300 minimum and 200 fails.
    FilterList(home, composite);
    ASSERT_EQ(home.rowCount(), 1);
    EXPECT_EQ(home.cell(0, 12), "400");

    FilterCriteria alpha; // column 58 is past the home list's end
    alpha[11] = FilterCriterion{true, "-1", "1"};
    // The empty alpha cell reads 0, which lies in -1 to 1, so nothing goes; with bounds 1 to 2 the
    // one remaining row fails.
    EXPECT_EQ(FilterList(home, alpha), 0);
    alpha[11] = FilterCriterion{true, "1", "2"};
    EXPECT_EQ(FilterList(home, alpha), 1);
}

// Pages 0, 1 and 12 map to the home, ranking and my-query lists; every other page tried maps to
// None.
TEST(FilterTargetTest, PageDecidesTheList) {
    EXPECT_EQ(FilterTargetForPage(0), FilterTarget::HomeList);
    EXPECT_EQ(FilterTargetForPage(1), FilterTarget::RankingList);
    EXPECT_EQ(FilterTargetForPage(12), FilterTarget::MyQueryList);
    for (int page : {-1, 2, 10, 11, 13, 19}) {
        EXPECT_EQ(FilterTargetForPage(page), FilterTarget::None) << page;
    }
}

} // namespace
} // namespace fs
