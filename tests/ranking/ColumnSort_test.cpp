/*
 * Checks column sorting of fund lists: which key kind each column sorts by on the ranking and home
 * lists, and how SortListByColumn reorders whole rows by number, text or date keys. Sort cases run
 * through one parameterised test. It builds a list with ListOf, sorts on column 5 and compares the
 * labels read back by Labels. Other tests check that selection and the current row travel with
 * their rows, and that an out-of-range column leaves the order alone. They also check that a sort
 * reaches an observer as one bulk change, and how the shared sort directions start and alternate.
 */
#include "ranking/ColumnSort.h"

#include "lists/FundList.h"
#include "lists/FundListColumns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

// One column can sort differently per list: column 4 is a date on the fund list but a number on
// the home list, and columns 22 to 25 and 43 are text only on the fund list.
TEST(ColumnKindTest, FundListsAndHomeList) {
    struct Case {
        int column;
        SortKind fundList;
        SortKind homeList;
    };
    const Case cases[] = {
        {0, SortKind::Number, SortKind::Number},  {1, SortKind::Number, SortKind::Number},
        {2, SortKind::Text, SortKind::Text},      {3, SortKind::Number, SortKind::Number},
        {4, SortKind::Date, SortKind::Number},    {12, SortKind::Number, SortKind::Number},
        {21, SortKind::Number, SortKind::Number}, {22, SortKind::Text, SortKind::Number},
        {23, SortKind::Text, SortKind::Number},   {24, SortKind::Text, SortKind::Number},
        {25, SortKind::Text, SortKind::Number},   {26, SortKind::Number, SortKind::Number},
        {43, SortKind::Text, SortKind::Number},   {48, SortKind::Number, SortKind::Number},
        {75, SortKind::Number, SortKind::Number},
    };
    for (const Case& c : cases) {
        // Streaming the column number into the failure message names the table entry that broke.
        EXPECT_EQ(FundListColumnKind(c.column), c.fundList) << c.column;
        EXPECT_EQ(HomeListColumnKind(c.column), c.homeList) << c.column;
    }
}

// A list with one value per row in column 5 and a label in column 1, so a
// test can see the rows move whole.
FundList ListOf(const std::vector<std::string>& cells) {
    FundList list(RankingListLayout());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int row = list.insertRow();
        // Column 0 gets the 1-based sequence number, which the sort carries along rather than
        // rewrites; the label r<i> records where the row started.
        list.setCell(row, 0, std::to_string(i + 1));
        list.setCell(row, 1, "r" + std::to_string(i));
        list.setCell(row, 5, cells[i]);
    }
    return list;
}

std::vector<std::string> Labels(const FundList& list) {
    std::vector<std::string> labels;
    for (int row = 0; row < list.rowCount(); ++row) {
        labels.emplace_back(list.cell(row, 1));
    }
    return labels;
}

struct SortCase {
    const char* label;
    SortKind kind;
    bool ascending;
    std::vector<std::string> cells;
    std::vector<std::string> order; // labels after the sort
};

class SortListTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortListTest, RowsFollowTheKeysOfTheColumn) {
    const SortCase& c = GetParam();
    FundList list = ListOf(c.cells);
    // Column 5 is always the key; kind and direction come from the case.
    SortListByColumn(list, 5, c.kind, c.ascending);
    EXPECT_EQ(Labels(list), c.order);
    // Whole rows moved: each label still sits beside its own value.
    for (int row = 0; row < list.rowCount(); ++row) {
        // Labels are r followed by the starting index, so dropping the first character and parsing
        // the rest recovers it, e.g. r2 gives 2.
        const int original = std::stoi(std::string(list.cell(row, 1)).substr(1));
        EXPECT_EQ(list.cell(row, 5), c.cells[static_cast<std::size_t>(original)]);
        EXPECT_EQ(list.cell(row, 0), std::to_string(original + 1)); // not renumbered
    }
}

// One-letter aliases keep the case tables below short.
constexpr SortKind N = SortKind::Number;
constexpr SortKind T = SortKind::Text;
constexpr SortKind D = SortKind::Date;

// Numeric keys compare as values, so 9.5 sorts before 10.2. Unreadable or empty cells count as 0:
// 1, abc, -1, empty gives r2, r1, r3, r0. Equal keys keep their starting order in both directions,
// so the descending tie case gives r0, r2 then r1, r3 rather than a reversal.
INSTANTIATE_TEST_SUITE_P(
    Numbers, SortListTest,
    ::testing::Values(
        SortCase{"number_9_5_below_10_2", N, true, {"10.2", "9.5"}, {"r1", "r0"}},
        SortCase{"number_descending", N, false, {"9.5", "10.2", "-3"}, {"r1", "r0", "r2"}},
        SortCase{"number_unreadable_is_zero", N, true, {"1", "abc", "-1", ""}, {"r2", "r1", "r3", "r0"}},
        SortCase{"number_trimmed", N, true, {" 12 ", "3", "\t7"}, {"r1", "r2", "r0"}},
        SortCase{"number_equal_keys_keep_order_ascending",
                 N,
                 true,
                 {"2", "1", "2", "1"},
                 {"r1", "r3", "r0", "r2"}},
        SortCase{"number_equal_keys_keep_order_descending",
                 N,
                 false,
                 {"2", "1", "2", "1"},
                 {"r0", "r2", "r1", "r3"}},
        SortCase{"number_empty_list", N, true, {}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// Text keys do not read numbers, so 10.2 sorts before 9.5. Upper case sorts before lower case and
// the empty cell before both (a, empty, A gives r1, r2, r0). Leading and trailing spaces,
// including the ideographic space U+3000, are trimmed.
INSTANTIATE_TEST_SUITE_P(
    Texts, SortListTest,
    ::testing::Values(SortCase{"text_9_5_above_10_2", T, true, {"9.5", "10.2"}, {"r1", "r0"}},
                      SortCase{"text_case_sensitive", T, true, {"b", "a", "B"}, {"r2", "r1", "r0"}},
                      // GBK puts 阿 (B0A2) before 中 (D6D0); Unicode order would not.
                      SortCase{"text_gbk_order", T, true, {"中国", "阿里", "北京"}, {"r1", "r2", "r0"}},
                      SortCase{"text_descending", T, false, {"中国", "阿里", "北京"}, {"r0", "r2", "r1"}},
                      SortCase{"text_trimmed", T, true, {"  b", "a ", "\u3000c"}, {"r1", "r0", "r2"}},
                      SortCase{"text_empty_first", T, true, {"a", "", "A"}, {"r1", "r2", "r0"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Dashes, slashes, dots, no separators and 年月日 all parse, and a time orders entries on one day:
// 2021-11-19 precedes 2021-11-19 09:30:00, and 20211119093000 follows 2021-11-19 9:29. Unreadable
// cells, including the impossible 2021-02-30, sort before every readable date ascending and after
// them descending, keeping their starting order among themselves.
INSTANTIATE_TEST_SUITE_P(
    Dates, SortListTest,
    ::testing::Values(SortCase{"date_forms",
                               D,
                               true,
                               {"2021-11-19", "2021/1/5", "20211118", "2021年11月20日", "2021-11-19 09:30:00",
                                "2020.12.31"},
                               {"r5", "r1", "r2", "r0", "r4", "r3"}},
                      SortCase{"date_unreadable_is_earliest",
                               D,
                               true,
                               {"2021-11-19", "garbage", "", "2021-02-30", "1.5", "0001-01-01"},
                               {"r1", "r2", "r3", "r4", "r5", "r0"}},
                      SortCase{
                          "date_descending", D, false, {"2020-01-02", "2021-01-01", "x"}, {"r1", "r0", "r2"}},
                      SortCase{"date_compact_with_time",
                               D,
                               true,
                               {"20211119093000", "20211119", "2021-11-19 9:29"},
                               {"r1", "r2", "r0"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Sorting 3, 1, 2 ascending yields r1, r2, r0, so the selected current row r0 must now be reported
// at index 2.
TEST(SortListByColumnTest, SelectionAndCurrentRowStayWithTheirRows) {
    FundList list = ListOf({"3", "1", "2"});
    list.setSelected(0, true);
    list.setCurrentRow(0);
    SortListByColumn(list, 5, SortKind::Number, true);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{2}));
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_EQ(list.cell(2, 1), "r0");
}

// The sort leaves column 0 untouched, so sorting by it ascending undoes the earlier descending
// sort on column 5.
TEST(SortListByColumnTest, SortingBySequenceNumberRestoresTheOrder) {
    FundList list = ListOf({"3", "1", "2", "5"});
    SortListByColumn(list, 5, SortKind::Number, false);
    SortListByColumn(list, 0, SortKind::Number, true);
    EXPECT_EQ(Labels(list), (std::vector<std::string>{"r0", "r1", "r2", "r3"}));
}

// Column 200 lies past the ranking layout; the call must leave the rows as they were.
TEST(SortListByColumnTest, ColumnBeyondTheListLeavesTheOrder) {
    FundList list = ListOf({"3", "1", "2"});
    SortListByColumn(list, 200, SortKind::Text, false);
    EXPECT_EQ(Labels(list), (std::vector<std::string>{"r0", "r1", "r2"}));
}

// Any per-row insert, remove, cell, current-row or selection notification bumps single. The
// selection is set before the observer is attached, so moving it would show if it were reported
// row by row.
TEST(SortListByColumnTest, SortIsOneBulkChange) {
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
        void currentRowChanged(int) override { ++single; }
        void selectionChanged() override { ++single; }
    } observer;
    FundList list = ListOf({"3", "1", "2"});
    list.setSelected(1, true);
    list.setObserver(&observer);
    SortListByColumn(list, 5, SortKind::Number, true);
    list.setObserver(nullptr);
    EXPECT_EQ(observer.begun, 1);
    EXPECT_EQ(observer.single, 0);
}

// Keys are compared directly; the last three lines show that an invalid day, an hour of 25 or
// surplus fields each yield a key earlier than year 100.
TEST(SortKeyTest, DatesCompareAsTheyFallInTime) {
    EXPECT_LT(DateSortKey("2021-12-31"), DateSortKey("2022-01-01"));
    EXPECT_LT(DateSortKey("2021-01-01 23:59:59"), DateSortKey("2021-01-02"));
    EXPECT_EQ(DateSortKey("2021-1-5"), DateSortKey("20210105"));
    EXPECT_EQ(DateSortKey("2024-02-29"), DateSortKey("2024/2/29"));
    EXPECT_LT(DateSortKey("2023-02-29"), DateSortKey("0100-01-01")); // no such day
    EXPECT_LT(DateSortKey("2021-11-19 25:00"), DateSortKey("0100-01-01"));
    EXPECT_LT(DateSortKey("2021-11-19-1-2-3-4"), DateSortKey("0100-01-01"));
}

// A default direction starts descending and each flip toggles it; the two shared directions are
// distinct objects that both report -1.
TEST(SortDirectionTest, AlternatesFromDescending) {
    SortDirection direction;
    EXPECT_FALSE(direction.ascending());
    direction.flip();
    EXPECT_TRUE(direction.ascending());
    direction.flip();
    EXPECT_FALSE(direction.ascending());
    // 0 never flips away from descending; the shared value never starts there.
    EXPECT_FALSE(SortDirection(0).ascending());
    EXPECT_NE(&SharedSortDirection(), &SecondarySortDirection());
    EXPECT_EQ(SharedSortDirection().value(), -1);
    EXPECT_EQ(SecondarySortDirection().value(), -1);
}

} // namespace
} // namespace fs
