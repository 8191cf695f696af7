/*
 * Checks the ranking fill, the add-by-code fill and their notice texts against a real fund table
 * in a temporary directory. TrendCode is checked as a pure function. The fixture opens a table
 * file through TableStore, appends records with AppendFund, rewinds to the first record, and then
 * reads the results back cell by cell from a FundList built on the ranking layout. The column map
 * must be initialised before any fill, because an uninitialised map makes the fills refuse to run;
 * the last case proves this in a fresh child process. Observer counts show that a fill reaches the
 * list as one bulk change.
 */
#include "ranking/RankingFill.h"

#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "ranking/FundTableSeed.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace fs {
namespace {

using test::kNoValue;
using test::SeedFund;

// Counts the notifications a list sends, to see a fill arrive as one change.
class CountingObserver : public FundListObserver {
public:
    // Begin and end are counted apart so a case can check that they pair up exactly once.
    int bulkBegun = 0;
    int bulkEnded = 0;
    // Sum of every per-row and per-cell notification; a bulk fill should leave this at zero.
    int single = 0;
    void bulkChangeBegun() override { ++bulkBegun; }
    void bulkChangeEnded() override { ++bulkEnded; }
    void rowsAboutToBeInserted(int, int) override { ++single; }
    void rowsInserted() override {}
    void rowsAboutToBeRemoved(int, int) override { ++single; }
    void rowsRemoved() override {}
    void cellChanged(int, int) override { ++single; }
    void currentRowChanged(int) override {}
    void selectionChanged() override {}
};

// --- TrendCode ---------------------------------------------------------------

struct TrendCase {
    const char* label;
    // The four ratios in month, quarter, half-year and year order, each compared with the one
    // after it.
    double m1, m2, m3, m4;
    const char* code;
};

class TrendCodeTest : public ::testing::TestWithParam<TrendCase> {};

// From the cases: the month comparison adds 100, the quarter comparison 10 and the half-year
// comparison 1, and the sum is printed as an integer. Each comparison asks whether a ratio is
// above the next one divided by 1.7. For example, 1.0, 1.0, 2.0, 4.0 gives 1 > 0.588 (yes), 1 >
// 1.176 (no) and 2 > 2.353 (no), which is "100".
TEST_P(TrendCodeTest, AddsOnePlacePerRatioAboveTheNextOverTheFactor) {
    const TrendCase& c = GetParam();
    EXPECT_EQ(TrendCode(c.m1, c.m2, c.m3, c.m4), c.code);
}

// The tolerance cases show that a margin of 5e-8 over m2/1.7 still counts as equal, while 2e-7
// counts as above. A ratio without a value drops both comparisons it takes part in, so a missing
// quarter ratio leaves only the half-year place.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrendCodeTest,
    ::testing::Values(TrendCase{"all_rising", 1.0, 0.5, 0.2, 0.1, "111"},
                      TrendCase{"all_falling", 0.5, 1.0, 2.0, 4.0, "0"},
                      TrendCase{"month_and_quarter", 1.0, 1.0, 1.0, 2.0, "110"},
                      TrendCase{"month_and_half_year", 1.0, 1.0, 2.0, 1.0, "101"},
                      TrendCase{"month_only", 1.0, 1.0, 2.0, 4.0, "100"},
                      TrendCase{"quarter_only", 0.1, 1.0, 1.0, 2.0, "10"},
                      TrendCase{"half_year_only", 0.1, 0.2, 1.0, 1.0, "1"},
                      // m1 - m2/1.7 is 0: equal is not above.
                      TrendCase{"equal_is_not_above", 2.0, 3.4, 10.0, 100.0, "0"},
                      TrendCase{"within_tolerance_is_not_above", 2.00000005, 3.4, 10.0, 100.0, "0"},
                      TrendCase{"beyond_tolerance_is_above", 2.0000002, 3.4, 10.0, 100.0, "100"},
                      TrendCase{"negative_ratios", -0.1, -1.0, -2.0, -4.0, "111"},
                      // A ratio without a value takes part in no comparison.
                      TrendCase{"no_month_ratio", kNoValue, 0.5, 0.2, 0.1, "11"},
                      TrendCase{"no_quarter_ratio", 1.0, kNoValue, 0.2, 0.1, "1"},
                      TrendCase{"no_half_year_ratio", 1.0, 0.5, kNoValue, 0.1, "100"},
                      TrendCase{"no_year_ratio", 1.0, 0.5, 0.2, kNoValue, "110"},
                      TrendCase{"no_ratios", kNoValue, kNoValue, kNoValue, kNoValue, "0"}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Fills over a fund table ------------------------------------------------

class FundTableFixture : public ::testing::Test {
protected:
    // The column map is initialised first because fills refuse to run without it; the table file
    // lives in the fixture's own temporary directory.
    FundTableFixture() {
        FundListColumns::Initialise();
        EXPECT_TRUE(store.Open(dir.file("paixudata.edb"), FundTable::Layout()));
    }

    // Records are appended after whatever the store already holds. The store is then left at its
    // first record, so a fill reads the table from the top.
    void seed(const std::vector<SeedFund>& funds) {
        for (const SeedFund& fund : funds) {
            test::AppendFund(store, fund);
        }
        store.GoFirst();
    }

    // Collects one column's text for every current row, top to bottom.
    std::vector<std::string> column(int index) const {
        std::vector<std::string> cells;
        for (int row = 0; row < list.rowCount(); ++row) {
            cells.emplace_back(list.cell(row, index));
        }
        return cells;
    }
    std::vector<std::string> codes() const { return column(FundListColumns::Layout().code); }
    // Column 0 holds each row's running number.
    std::vector<std::string> numbers() const { return column(0); }

    test::TempDir dir;
    TableStore store;
    // Built on the same layout that RankingFill fills, so column indexes match what the fill
    // writes.
    FundList list{RankingListLayout()};
};

struct LimitCase {
    const char* label;
    // Raw text of the limit box, parsed by RankingLimitOf before the fill.
    const char* limitText;
    int records;
    int rows;
};

class RankingLimitTest : public FundTableFixture, public ::testing::WithParamInterface<LimitCase> {};

// With at least one record, any limit below one (zero, empty text, a non-number or a negative)
// still lists one row. A fraction is cut down, so 3.9 gives 3. A limit above the record count
// stops at the table's end, and an empty table gives no rows whatever the limit.
TEST_P(RankingLimitTest, FillsUpToTheLimitButAtLeastOneRow) {
    const LimitCase& c = GetParam();
    seed(test::RankedFunds(c.records));
    // After the fill the list has exactly c.rows rows, even 0 for an empty table, so this stale
    // row cannot survive it.
    list.insertRow(); // a fill starts from an empty list
    list.setCell(0, 1, "stale");

    const RankingFillResult result = RankingFill(list, store, RankingLimitOf(c.limitText));

    EXPECT_EQ(result.rowCount, c.rows);
    ASSERT_EQ(list.rowCount(), c.rows);
    std::vector<std::string> expectedCodes;
    std::vector<std::string> expectedNumbers;
    // RankedFunds writes the best fund first, so row i should hold code 100000+i and the number
    // i+1.
    for (int i = 0; i < c.rows; ++i) {
        expectedCodes.push_back(std::to_string(100000 + i));
        expectedNumbers.push_back(std::to_string(i + 1));
    }
    EXPECT_EQ(codes(), expectedCodes);
    EXPECT_EQ(numbers(), expectedNumbers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RankingLimitTest,
    ::testing::Values(LimitCase{"zero", "0", 5, 1}, LimitCase{"empty", "", 5, 1},
                      LimitCase{"not_a_number", "many", 5, 1}, LimitCase{"negative", "-3", 5, 1},
                      LimitCase{"one", "1", 5, 1}, LimitCase{"some", "3", 5, 3},
                      LimitCase{"fraction_dropped", "3.9", 5, 3}, LimitCase{"exactly_all", "5", 5, 5},
                      LimitCase{"above_count", "1000", 5, 5}, LimitCase{"empty_table", "1000", 0, 0},
                      LimitCase{"empty_table_zero_limit", "0", 0, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// Fields without a value show as empty cells. This covers the quarter break ratio (no value) and
// column 10, which AppendFund never writes. Numbers print without trailing zeros, e.g. 20 and 89.
TEST_F(FundTableFixture, RankingRowShowsTheRecordThroughTheColumnMap) {
    SeedFund fund;
    fund.code = "005827";
    fund.name = "易方达蓝筹精选混合";
    fund.netValue = 2.3456;
    fund.dayChange = -1.25;
    fund.week = 1.2;
    fund.month = 3.5;
    fund.quarter = 6;
    fund.year = 20;
    fund.threeYears = 50;
    fund.composite = 89;
    fund.grade = 9;
    fund.netDate = "2021-11-19";
    fund.breaks = {1.0, kNoValue, 0.2, 0.1};
    seed({fund});

    ASSERT_EQ(RankingFill(list, store, 1000).rowCount, 1);

    struct Cell {
        int column;
        const char* text;
    };
    // The trend code in column 23 comes from breaks 1.0, none, 0.2, 0.1: both comparisons that
    // involve the missing quarter ratio drop out, and 0.2 > 0.1/1.7 gives "1".
    const Cell expected[] = {
        {0, "1"},      {1, "005827"},     {2, "易方达蓝筹精选混合"},
        {3, "2.3456"}, {4, "2021-11-19"}, {5, "-1.25"},
        {6, "1.2"},    {7, "3.5"},        {8, "6"},
        {9, "20"},     {10, ""},          {11, "50"},
        {12, "89"},    {13, "9"},         {17, "1"},
        {18, ""},      {19, "0.2"},       {20, ""},
        {21, "0.1"},   {23, "1"}, // the month pair has no value to compare with; half year over year holds
        {74, ""},
    };
    for (const Cell& cell : expected) {
        EXPECT_EQ(list.cell(0, cell.column), cell.text) << "column " << cell.column;
    }
}

// Thirty records must arrive inside one begin/end pair, with no per-row or per-cell notices.
TEST_F(FundTableFixture, RankingFillIsOneBulkChange) {
    seed(test::RankedFunds(30));
    CountingObserver observer;
    list.setObserver(&observer);
    RankingFill(list, store, 1000);
    // Detached before the checks, because the list outlives this local observer.
    list.setObserver(nullptr);
    EXPECT_EQ(observer.bulkBegun, 1);
    EXPECT_EQ(observer.bulkEnded, 1);
    EXPECT_EQ(observer.single, 0);
}

TEST(RankingFillNoticeTest, ReportsRowsAndSeconds) {
    // The result carries the row count and elapsed milliseconds. The milliseconds print as seconds
    // without trailing zeros (1234 gives 1.234, 50 gives 0.05, 0 gives 0), after a CRLF.
    EXPECT_EQ(RankingFillNotice({3, 1234}), "得分排序获取 3 组基金。\r\n耗时1.234秒");
    EXPECT_EQ(RankingFillNotice({0, 0}), "得分排序获取 0 组基金。\r\n耗时0秒");
    EXPECT_EQ(RankingFillNotice({1000, 50}), "得分排序获取 1000 组基金。\r\n耗时0.05秒");
}

// --- AddFundsByCode --------------------------------------------------------

TEST(FundCodeKeyTest, FirstSixWholeCharacters) {
    // The key is the first six UTF-8 characters. Shorter codes, including the empty one, come back
    // unchanged.
    EXPECT_EQ(FundCodeKey("000001"), "000001");
    EXPECT_EQ(FundCodeKey("000001.OF"), "000001");
    EXPECT_EQ(FundCodeKey("12345"), "12345");
    EXPECT_EQ(FundCodeKey(""), "");
    // Six characters, not six bytes: a cut by bytes would split 基.
    EXPECT_EQ(FundCodeKey("A基金代码甲乙丙"), "A基金代码甲");
    EXPECT_EQ(FundCodeKey("基金"), "基金");
}

// codes and extras pair up by position; extras may be shorter than codes.
struct AddCase {
    const char* label;
    std::vector<std::string> codes;
    std::vector<std::string> extras;
    // True appends after the existing rows; false inserts the found funds above them.
    bool append;
    // Expected list afterwards: codes of column 1, numbers of column 0, extras.
    std::vector<std::string> listCodes;
    std::vector<std::string> listNumbers;
    std::vector<std::string> listExtras;
    std::vector<std::string> missing;
};

class AddFundsByCodeTest : public FundTableFixture, public ::testing::WithParamInterface<AddCase> {};

// The list holds two rows (codes "old1", "old2", numbered 1 and 2) and the
// table the funds 000001, 000002, 000003 and 基金代码甲乙 (a second 000002
// record comes after the first).
TEST_P(AddFundsByCodeTest, PlacesTheFoundCodes) {
    const AddCase& c = GetParam();
    // Default SeedFund values except for the codes. The second 000002 record carries another name,
    // so the case can show which record is picked.
    std::vector<SeedFund> funds(5);
    funds[0].code = "000001";
    funds[1].code = "000002";
    funds[1].name = "first";
    funds[2].code = "000003";
    funds[3].code = "000002";
    funds[3].name = "second";
    funds[4].code = "基金代码甲乙";
    seed(funds);
    const int codeColumn = FundListColumns::Layout().code;
    // The two old rows are numbered by hand, the way a previous fill would have left them.
    for (const char* old : {"old1", "old2"}) {
        const int row = list.insertRow();
        list.setCell(row, 0, std::to_string(row + 1));
        list.setCell(row, codeColumn, old);
    }

    const AddFundsResult result = AddFundsByCode(list, store, c.codes, c.extras, c.append);

    EXPECT_EQ(codes(), c.listCodes);
    EXPECT_EQ(numbers(), c.listNumbers);
    EXPECT_EQ(column(FundListColumns::Layout().extra), c.listExtras);
    EXPECT_EQ(result.missingCodes, c.missing);
    // placed counts only the new rows, because the list started with two.
    EXPECT_EQ(result.placed, list.rowCount() - 2);
}

// Replace mode puts the found rows on top, numbered from 1, and leaves the old rows' numbers as
// they were (1, 2, 1, 2). Append mode numbers on from 3. A missing code is reported in full, gets
// no row, and leaves no gap in the numbering. An empty code is neither placed nor reported. Extras
// follow the position in the input: "x" belongs to the missing 404040, so 000001 takes "y" and
// 000002 gets none.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddFundsByCodeTest,
    ::testing::Values(AddCase{"replace_goes_to_the_top",
                              {"000003", "000001"},
                              {},
                              false,
                              {"000003", "000001", "old1", "old2"},
                              {"1", "2", "1", "2"},
                              {"", "", "", ""},
                              {}},
                      AddCase{"append_numbers_on",
                              {"000003", "000001"},
                              {},
                              true,
                              {"old1", "old2", "000003", "000001"},
                              {"1", "2", "3", "4"},
                              {"", "", "", ""},
                              {}},
                      AddCase{"long_codes_match_on_six_characters",
                              {"000001.OF", "0000019999"},
                              {},
                              true,
                              {"old1", "old2", "000001", "000001"},
                              {"1", "2", "3", "4"},
                              {"", "", "", ""},
                              {}},
                      AddCase{"missing_codes_are_named_whole_and_leave_no_gap",
                              {"999999.OF", "000001", "12345", "000003"},
                              {},
                              true,
                              {"old1", "old2", "000001", "000003"},
                              {"1", "2", "3", "4"},
                              {"", "", "", ""},
                              {"999999.OF", "12345"}},
                      AddCase{"empty_code_skipped_silently",
                              {"", "000002"},
                              {},
                              false,
                              {"000002", "old1", "old2"},
                              {"1", "1", "2"},
                              {"", "", ""},
                              {}},
                      AddCase{"extras_follow_the_code_position",
                              {"404040", "000001", "000002"},
                              {"x", "y"},
                              true,
                              {"old1", "old2", "000001", "000002"},
                              {"1", "2", "3", "4"},
                              {"", "", "y", ""},
                              {"404040"}},
                      AddCase{"chinese_key_of_six_characters",
                              {"基金代码甲乙丙丁"},
                              {"备注"},
                              false,
                              {"基金代码甲乙", "old1", "old2"},
                              {"1", "1", "2"},
                              {"备注", "", ""},
                              {}},
                      AddCase{"no_codes", {}, {}, true, {"old1", "old2"}, {"1", "2"}, {"", ""}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// For a duplicated code the first record wins (name "first", composite 321). Its breaks 1.0, 0.5,
// 0.2, 0.1 give trend code "111", the same as the ranking fill would write, and the add still
// arrives as one bulk change.
TEST_F(FundTableFixture, AddFindsTheFirstRecordOfACodeAndFillsLikeTheRanking) {
    std::vector<SeedFund> funds(3);
    funds[0].code = "000001";
    funds[1].code = "000002";
    funds[1].name = "first";
    funds[1].composite = 321;
    funds[1].breaks = {1.0, 0.5, 0.2, 0.1};
    funds[2].code = "000002";
    funds[2].name = "second";
    seed(funds);
    CountingObserver observer;
    list.setObserver(&observer);

    ASSERT_EQ(AddFundsByCode(list, store, {"000002"}, {}, false).placed, 1);

    list.setObserver(nullptr);
    const FundListColumns& columns = FundListColumns::Layout();
    EXPECT_EQ(list.cell(0, columns.name), "first");
    EXPECT_EQ(list.cell(0, columns.composite), "321");
    EXPECT_EQ(list.cell(0, columns.trendCode), "111");
    EXPECT_EQ(observer.bulkBegun, 1);
    EXPECT_EQ(observer.single, 0);
}

TEST(CodesNotFoundNoticeTest, NamesEveryMissingCodeInOneNotice) {
    const std::string tail = "  "
                             "的基金，未找到！\r\n\r\n请确认已经选择下载[全部基金]"
                             "的数据了，\r\n\r\n或者有些冷门基金，特殊渠道基金，"
                             "无法获取数据。";
    // The codes are joined by 、 between a fixed prefix and a fixed tail.
    EXPECT_EQ(CodesNotFoundNotice({"000001.OF"}), "代码  000001.OF" + tail);
    EXPECT_EQ(CodesNotFoundNotice({"1", "2", "3"}), "代码  1、2、3" + tail);
    // No missing codes gives an empty text, not a notice with an empty list.
    EXPECT_EQ(CodesNotFoundNotice({}), "");
}

// Before the start-up has set the column map, every quantity would land in
// column 0: the fills refuse to run. Checked in a child process, where the
// map is still unset.
bool FillsWaitForTheColumnMap() {
    // Runs only in the child, where no earlier case has initialised the column map.
    test::TempDir dir;
    TableStore store;
    store.Open(dir.file("t.edb"), FundTable::Layout());
    test::AppendFund(store, test::RankedFunds(1).front());
    FundList list(RankingListLayout());
    // Every fill placing nothing is not enough on its own. The final fill after Initialise shows
    // that the same store and list work once the map is set, so the refusal came from the map
    // alone.
    const bool refused = !FundListColumns::IsInitialised() && RankingFill(list, store, 10).rowCount == 0 &&
                         AddFundsByCode(list, store, {"100000"}, {}, false).placed == 0 &&
                         list.rowCount() == 0;
    FundListColumns::Initialise();
    return refused && RankingFill(list, store, 10).rowCount == 1;
}

TEST(RankingFillTest, WaitsForTheColumnMap) {
    // The threadsafe style re-runs the binary for the child. The child therefore starts with an
    // unset column map, even after other cases in the parent called Initialise.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only when every check in the helper held.
    EXPECT_EXIT(std::exit(FillsWaitForTheColumnMap() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace fs
