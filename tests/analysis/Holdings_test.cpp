/*
 * Checks the holdings functions on small in-memory lists. Two helpers build a stock list and a
 * fund list with only the cells each case needs. Each test calls one function and compares cells
 * by column constant. Aggregate, ApplyDiagnoses, ApplyRatingScores and RemoveFundsHolding change
 * the lists in place, so each case builds fresh lists first. Only the fill test touches disk: it
 * opens the ranked fund table under a temporary data directory and puts the override back at its
 * end.
 */
#include "analysis/Holdings.h"
#include "analysis/HoldingsColumns.h"
#include "fund/FundTable.h"
#include "platform/DataDirectory.h"
#include "platform/TableStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

using namespace holdings;

// One stock-list row as the tests give it; every value is cell text, so an empty string stands for
// an empty cell.
struct StockRow {
    std::string fund;
    std::string stock;
    std::string score; // 股票得分
    std::string share; // 占净值比
};

// Builds a list with the full stock column layout but sets only fund code, stock code, score and
// net share; every other cell stays empty, which the diagnosis and rating tests rely on.
FundList Stocks(const std::vector<StockRow>& rows) {
    FundList list(HoldingsStockColumns());
    for (const StockRow& row : rows) {
        const int r = list.insertRow();
        list.setCell(r, kStockFundCode, row.fund);
        list.setCell(r, kStockCode, row.stock);
        list.setCell(r, kStockScore, row.score);
        list.setCell(r, kStockNetShare, row.share);
    }
    return list;
}

// Numbers fund rows from 1 as text, so the row at index 0 gets "1", and sets the code; names and
// scores stay empty.
FundList Funds(const std::vector<std::string>& codes) {
    FundList list(HoldingsFundColumns());
    for (const std::string& code : codes) {
        const int r = list.insertRow();
        list.setCell(r, kFundNumber, std::to_string(r + 1));
        list.setCell(r, kFundCode, code);
    }
    return list;
}

// One aggregate case: the stock rows and the texts expected in fund A's score-sum and
// weighted-score cells, with what labelling a failure.
struct AggregateCase {
    const char* what;
    std::vector<StockRow> stocks;
    std::string sum;
    std::string weighted;
};

// For each of the fund's stocks in list order, the weighted score adds the running score sum times
// that stock's share over 100. First case: 80 × 10 / 100 = 8, then (80 + 70) × 5 / 100 = 7.5,
// giving 15.5. With 33 × 3.333 / 100 = 1.09989 the result is rounded to 2 places and shown as 1.1,
// without a trailing zero.
TEST(HoldingsAggregate, RunningSumCarriesTheWeight) {
    const AggregateCase cases[] = {
        {"running sum times share", {{"A", "s1", "80", "10"}, {"A", "s2", "70", "5"}}, "150", "15.5"},
        {"empty cells count as 0", {{"A", "s1", "", "10"}, {"A", "s2", "70", ""}}, "70", "0"},
        {"other funds' rows do not count",
         {{"B", "s1", "50", "50"}, {"A", "s1", "10", "10"}, {"B", "s2", "99", "1"}, {"A", "s2", "20", "1"}},
         "30",
         "1.3"},
        {"a fund without stocks", {{"B", "s1", "50", "50"}}, "0", "0"},
        {"rounded to 2 places", {{"A", "s1", "33", "3.333"}}, "33", "1.1"},
        {"negative scores", {{"A", "s1", "-12.5", "100"}}, "-12.5", "-12.5"},
    };
    // Each case starts from a fresh one-fund list because Aggregate writes into it.
    for (const AggregateCase& c : cases) {
        FundList funds = Funds({"A"});
        Aggregate(funds, Stocks(c.stocks));
        EXPECT_EQ(funds.cell(0, kFundStockScoreSum), c.sum) << c.what;
        EXPECT_EQ(funds.cell(0, kFundWeightedScore), c.weighted) << c.what;
    }
}

// DistinctStockCodes keeps first-appearance order. ApplyDiagnoses fills each code's first row from
// the map, then copies that row's diagnosis cells to every later row of the same code, so a code
// missing from the map spreads whatever its first row held.
TEST(HoldingsDiagnosis, RepeatedStocksCopyTheFirstRowAndMissingOnesStay) {
    FundList stocks = Stocks({{"A", "600519", "", ""},
                              {"A", "000001", "old", ""},
                              {"B", "600519", "", ""},
                              {"B", "000002", "", ""},
                              {"C", "000001", "", ""}});
    EXPECT_EQ(DistinctStockCodes(stocks), (std::vector<std::string>{"600519", "000001", "000002"}));

    std::map<std::string, StockDiagnosis> diagnoses;
    // The seven values land in fixed columns: the second is the score, the sixth the long-term
    // text and the seventh the institutions share, as the checks below show.
    diagnoses["600519"] = {"看好", "88", "90%", "短", "中", "长A股12%", "12%"};
    diagnoses["000002"] = {"看淡", "20", "5%", "s", "m", "l", "1%"};
    ApplyDiagnoses(stocks, diagnoses);

    EXPECT_EQ(stocks.cell(0, kStockScore), "88");
    EXPECT_EQ(stocks.cell(0, kStockInstitutions), "12%");
    EXPECT_EQ(stocks.cell(0, kStockLongTerm), "长A股12%");
    // The copy takes every diagnosis cell of the first row.
    for (const int column : {9, 10, 11, 12, 18, 19, 20}) {
        // Row 2 repeats 600519 from row 0, under fund B instead of A.
        EXPECT_EQ(stocks.cell(2, column), stocks.cell(0, column)) << column;
    }
    // No diagnosis: the row keeps what it had, and its repeat copies that.
    EXPECT_EQ(stocks.cell(1, kStockScore), "old");
    // Row 4 is fund C's 000001, a repeat of row 1, which kept old because the map has no 000001.
    EXPECT_EQ(stocks.cell(4, kStockScore), "old");
    EXPECT_EQ(stocks.cell(3, kStockVerdict), "看淡");
}

// A stock row takes its code's score from the map, repeats included, and a code not in the map
// leaves the cell empty. A fund's rating score is a tenth of its stocks' sum: A holds s1 and s2,
// (1206 − 50.5) / 10 = 115.55; B holds s1 and the unscored s3, 1206 / 10 = 120.6; C holds nothing
// and gets 0.
TEST(HoldingsRatings, RepeatedStocksCopyAndFundsSumATenth) {
    FundList stocks =
        Stocks({{"A", "s1", "", ""}, {"A", "s2", "", ""}, {"B", "s1", "", ""}, {"B", "s3", "", ""}});
    FundList funds = Funds({"A", "B", "C"});
    funds.setCell(1, kFundComposite, "77");
    ApplyRatingScores(funds, stocks, {{"s1", "1206"}, {"s2", "-50.5"}});
    EXPECT_EQ(stocks.cell(2, kStockRatingScore), "1206");
    EXPECT_EQ(stocks.cell(3, kStockRatingScore), "");
    EXPECT_EQ(funds.cell(0, kFundRatingScore), "115.55");
    EXPECT_EQ(funds.cell(1, kFundRatingScore), "120.6");
    EXPECT_EQ(funds.cell(2, kFundRatingScore), "0");
    EXPECT_EQ(funds.cell(1, kFundComposite), "77") << "the composite score stays the fund's own";
}

// A fund leaves the target when it holds any selected stock, but only its first row there goes,
// and holders not in the target are skipped. With no current row the call returns -1 and changes
// nothing.
TEST(HoldingsRemove, FundsHoldingTheSelectedStocksLeaveTheTarget) {
    FundList stocks = Stocks({{"A", "s1", "", ""},
                              {"B", "s2", "", ""},
                              {"C", "s1", "", ""},
                              {"D", "s1", "", ""},
                              {"A", "s2", "", ""},
                              {"E", "s3", "", ""}});
    FundList target = Funds({"B", "A", "X", "A", "C", "E"});
    EXPECT_EQ(RemoveFundsHolding(stocks, target), -1) << "no current row";
    EXPECT_EQ(target.rowCount(), 6);

    stocks.setCurrentRow(0);
    stocks.setSelected(0, true); // s1: A, C, D (D is not in the target)
    stocks.setSelected(1, true); // s2: B, A
    // Rows B, the first A and C go, so the remaining rows are X, the second A and E.
    EXPECT_EQ(RemoveFundsHolding(stocks, target), 3);
    ASSERT_EQ(target.rowCount(), 3);
    EXPECT_EQ(target.cell(0, kFundCode), "X");
    EXPECT_EQ(target.cell(1, kFundCode), "A") << "only the first row of a fund goes";
    EXPECT_EQ(target.cell(2, kFundCode), "E");
    EXPECT_EQ(RemovedHoldersNotice(3), "共有: 3 只基金含有这些股票，他们已经被删除了。");
}

TEST(HoldingsFill, FundRowsFromTheTableAndStockRowsAppended) {
    // The fund table lives under this temporary directory for the length of the test; the override
    // is cleared at the end so later tests see the default.
    test::TempDir home;
    SetDataDirectoryOverride(home.path());
    TableStore store;
    ASSERT_TRUE(FundTable::Open(store, FundTable::RankedPath()));
    for (const auto& [code, name, composite] :
         {std::tuple{"000001", "甲基金", 89.0}, std::tuple{"000002", "乙基金", -59.0}}) {
        store.AppendBlank();
        store.WriteField(FundTable::Code, code);
        store.WriteField(FundTable::Name, name);
        store.WriteField(FundTable::Composite, composite);
    }
    FundList funds = Funds({"old"});
    // An empty code list returns no misses and leaves the old row in place.
    EXPECT_TRUE(FillFunds(funds, store, {}).empty());
    EXPECT_EQ(funds.rowCount(), 1) << "no codes, nothing happens";

    // The call replaces the list: the old row is gone, found funds are numbered from 1 in the
    // given order, and only codes with no match come back. The third code matches 000001 by its
    // first six characters.
    EXPECT_EQ(FillFunds(funds, store, {"000002", "123456", "000001xx"}),
              (std::vector<std::string>{"123456"}));
    ASSERT_EQ(funds.rowCount(), 2);
    EXPECT_EQ(funds.cell(0, kFundNumber), "1");
    EXPECT_EQ(funds.cell(0, kFundCode), "000002");
    EXPECT_EQ(funds.cell(0, kFundName), "乙基金");
    // The composite score -59.0 is written without decimals.
    EXPECT_EQ(funds.cell(0, kFundComposite), "-59");
    EXPECT_EQ(funds.cell(1, kFundNumber), "2");
    EXPECT_EQ(funds.cell(1, kFundCode), "000001") << "the first six characters find the fund";
    EXPECT_EQ(FundNotFoundNotice("123456"), "代码  123456  的基金，未找到！");

    FundList stocks(HoldingsStockColumns());
    const std::vector<FundRow> rows = FundRowsOf(funds);
    const std::vector<StockPosition> positions = {{"600519", "茅台", "1", "2", "3", "4"},
                                                  {"00700", "腾讯", "", "", "", ""}};
    // Positions append under the fund's number with a running suffix, so fund 2's second stock is
    // 2-2; the sixth position field becomes the net share.
    AppendStocks(stocks, rows[1], positions);
    AppendStocks(stocks, rows[1], positions); // a second query appends again
    // The second append does not skip repeats, giving 2 × 2 rows.
    ASSERT_EQ(stocks.rowCount(), 4);
    EXPECT_EQ(stocks.cell(1, kStockNumber), "2-2");
    EXPECT_EQ(stocks.cell(3, kStockNumber), "2-2");
    EXPECT_EQ(stocks.cell(0, kStockFundName), "甲基金");
    EXPECT_EQ(stocks.cell(0, kStockNetShare), "4");
    EXPECT_EQ(stocks.cell(1, kStockName), "腾讯");
    SetDataDirectoryOverride({});
}

TEST(HoldingsLayout, SliderAndColumns) {
    // The fund list is 390 wide after a query. The stock layout has 25 columns, and the rating
    // score sits at stock column 14 and fund column 6.
    EXPECT_EQ(FundListWidthForSlider(kSliderAfterQuery), 390);
    EXPECT_EQ(HoldingsStockColumns().size(), 25u);
    EXPECT_EQ(HoldingsStockColumns()[14].heading, "评级得分");
    EXPECT_EQ(HoldingsFundColumns()[6].heading, "评级得分");
}

} // namespace
} // namespace fs
