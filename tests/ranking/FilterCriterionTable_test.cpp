/*
 * Checks the filter window's defaults. Each case ticks one default criterion, filters a ranking
 * list whose code column holds each row's starting index, and compares the indexes left. A second
 * test checks which criteria use the keyword form, and what form lookup returns outside the valid
 * numbers.
 */
#include "ranking/FilterCriterionTable.h"

#include "lists/FundList.h"
#include "lists/FundListColumns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

// A criterion ticked with the boxes the window opens with, over a column of
// cells; the codes column labels the rows.
struct DefaultCase {
    const char* label;
    int criterion;
    int FundListColumns::*column; // nullptr: the row's position
    std::vector<std::string> cells;
    std::vector<int> kept; // indexes of the rows left
};

class DefaultCriterionTest : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultCriterionTest, KeepsWhatTheWindowsDefaultsKeep) {
    const DefaultCase& c = GetParam();
    // Initialise runs before Layout is read for column numbers.
    FundListColumns::Initialise();
    const FundListColumns& columns = FundListColumns::Layout();
    FundList list(RankingListLayout());
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
        const int row = list.insertRow();
        list.setCell(row, columns.code, std::to_string(i));
        // The position criterion reads no cell, so only the code is written.
        if (c.column != nullptr) {
            list.setCell(row, columns.*c.column, c.cells[i]);
        }
    }
    FilterCriteria criteria = DefaultFilterCriteria();
    // Only the tick changes, so the bounds under test are DefaultFilterCriteria's own.
    criteria[c.criterion].ticked = true;

    FilterList(list, criteria);

    std::vector<int> kept;
    for (int row = 0; row < list.rowCount(); ++row) {
        kept.push_back(std::stoi(std::string(list.cell(row, columns.code))));
    }
    EXPECT_EQ(kept, c.kept);
}

// Inclusive at both ends: Range(0, 99) gives the 100 indexes the position default keeps.
std::vector<int> Range(int first, int last) {
    std::vector<int> values;
    for (int value = first; value <= last; ++value) {
        values.push_back(value);
    }
    return values;
}

using C = FundListColumns;

// The default bounds are inclusive: for the composite, 300 and 9999 pass while 299.9 and 10000
// fail; the alpha default likewise keeps -20 and 999 but drops -20.01 and 999.1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultCriterionTest,
    ::testing::Values(
        // The empty minimum is 0: every loss goes.
        DefaultCase{"day_change_drops_losses", 4, &C::dayChange, {"-0.01", "0", "2.5", "", "-3"}, {1, 2, 3}},
        // Rows 1 to 100 of 130.
        DefaultCase{"position_keeps_the_first_hundred", 3, nullptr, std::vector<std::string>(130),
                    Range(0, 99)},
        DefaultCase{"name_exclusion",
                    13,
                    &C::name,
                    {"某某封闭运作", "三年持有期", "定期开放", "纯债A", "易方达蓝筹", "ETF联接"},
                    {4, 5}},
        DefaultCase{"theme_exclusion", 20, &C::theme1, {"房地产", "房地产开发", "银行", ""}, {2, 3}},
        // An empty keyword box keeps nothing.
        DefaultCase{"name_inclusion_keeps_nothing", 12, &C::name, {"易方达蓝筹", ""}, {}},
        DefaultCase{"composite_from_300", 2, &C::composite, {"299.9", "300", "9999", "10000"}, {1, 2}},
        DefaultCase{"alpha_from_minus_20", 11, &C::alpha, {"-20.01", "-20", "999", "999.1"}, {1, 2}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FilterCriterionFormTest, KeywordCriteriaHaveOneBoxAndOutsideNumbersNone) {
    for (int number = 1; number <= kFilterCriterionCount; ++number) {
        const FilterCriterionForm& form = FilterCriterionFormOf(number);
        // Criteria 12, 13, 19 and 20 are keyword forms, which have no maximum default; the loop
        // also checks that nothing is ticked by default.
        const bool keyword = number == 12 || number == 13 || number == 19 || number == 20;
        EXPECT_EQ(form.keyword, keyword) << number;
        EXPECT_FALSE(form.label.empty()) << number;
        EXPECT_EQ(form.maximumDefault.empty(), keyword) << number;
        EXPECT_FALSE(DefaultFilterCriteria()[number].ticked) << number;
    }
    // Numbers 0 and 21 give a form with an empty label.
    EXPECT_TRUE(FilterCriterionFormOf(0).label.empty());
    EXPECT_TRUE(FilterCriterionFormOf(21).label.empty());
}

} // namespace
} // namespace fs
