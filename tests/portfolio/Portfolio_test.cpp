#include "portfolio/Portfolio.h"

#include "fund/FundTable.h"
#include "lists/CodeFile.h"
#include "lists/FundList.h"
#include "platform/TableStore.h"
#include "portfolio/PortfolioColumns.h"
#include "portfolio/PortfolioTotals.h"
#include "ranking/FundTableSeed.h"
#include "support/TempDir.h"
#include "toolkit/Encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace fs::portfolio {
namespace {

using Cells = std::vector<std::string>;

// A row's cells at the given columns.
Cells CellsOf(const FundList& list, int row, const std::vector<int>& columns) {
    Cells cells;
    for (const int column : columns) {
        cells.emplace_back(list.cell(row, column));
    }
    return cells;
}

// A fund table of three funds (000001 twice, so that the first record
// counts) and an empty portfolio list.
class PortfolioTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::SeedFund first{.code = "000001", .name = "成长混合", .netValue = 1.6, .dayChange = 1.25};
        first.netDate = "2024-03-12";
        test::SeedFund second{.code = "000002", .name = "稳健债券", .netValue = 2, .dayChange = -0.5};
        test::SeedFund third{.code = "000003", .name = "指数增强", .netValue = 1.25, .dayChange = 0};
        test::SeedFund later{.code = "000001", .name = "later copy", .netValue = 9};
        ASSERT_TRUE(test::WriteFundTableFile(tablePath_, {first, second, third, later}));
        ASSERT_TRUE(FundTable::Open(store_, tablePath_));
    }

    FundList list_{PortfolioListLayout()};
    test::TempDir dir_;
    std::string tablePath_ = dir_.file("paixudata.edb");
    std::string codeFile_ = dir_.file("jj.txt");
    TableStore store_;
};

TEST_F(PortfolioTest, FillFromCodesNumbersByLineAndPricesTheHoldings) {
    const std::string text = "000001,1000,1.5\r\n" // line 1: shares and price
                             "999999,10,1\r\n"     // line 2: not in the table
                             "000002,500,2,2024-01-05\r\n"
                             "\r\n"                    // line 4: empty
                             "000003\r\n"              // line 5: the fund alone
                             "000001,100,1.5,x,y\r\n"; // line 6: five fields, no date
    EXPECT_EQ(Portfolio::FillFromCodes(list_, text, store_, {}), 4);
    ASSERT_EQ(list_.rowCount(), 4);
    const std::vector<int> shown = {
        kNumberColumn,    kCodeColumn,          kNameColumn,        kNetValueColumn, kNetDateColumn,
        kDayChangeColumn, kYesterdayGainColumn, kMarketValueColumn, kProfitColumn,   kReturnRateColumn,
        kSharesColumn,    kPriceColumn,         kPurchaseDateColumn};
    const Cells expected[] = {
        {"1", "000001", "成长混合", "1.6", "2024-03-12", "1.25", "20", "1600", "97.75", "6.51", "1000", "1.5",
         ""},
        {"3", "000002", "稳健债券", "2", "2021-11-19", "-0.5", "-5", "1000", "-1.5", "-0.15", "500", "2",
         "2024-01-05"},
        {"5", "000003", "指数增强", "1.25", "2021-11-19", "0", "", "", "", "", "", "", ""},
        {"6", "000001", "成长混合", "1.6", "2024-03-12", "1.25", "2", "160", "9.77", "6.51", "100", "1.5",
         ""},
    };
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(CellsOf(list_, row, shown), expected[row]) << "row " << row;
    }
}

TEST_F(PortfolioTest, TotalsSumTheRowsAndLeaveRatesOfNothingEmpty) {
    PortfolioTotals totals = ComputeTotals(list_);
    EXPECT_EQ(totals.marketValue, "0");
    EXPECT_EQ(totals.profit, "0");
    EXPECT_EQ(totals.returnRate, "");
    EXPECT_EQ(totals.yesterdayRate, "");
    EXPECT_EQ(totals.todayGain, "");

    Portfolio::FillFromCodes(list_, "000001,1000,1.5\r\n000002,500,2\r\n000003", store_, {});
    totals = ComputeTotals(list_);
    EXPECT_EQ(totals.marketValue, "2600");
    EXPECT_EQ(totals.profit, "96.25");    // the cells as shown: 97.75 - 1.5
    EXPECT_EQ(totals.returnRate, "3.7%"); // 96.25 / 2600
    EXPECT_EQ(totals.yesterdayGain, "15");
    EXPECT_EQ(totals.yesterdayRate, "0.58%");
    // No estimate yet: today stays empty rather than claiming 0.
    EXPECT_EQ(totals.todayGain, "");
    EXPECT_EQ(totals.todayRate, "");

    list_.setCell(0, kTodayGainColumn, "8");
    list_.setCell(1, kTodayGainColumn, "-1.5");
    totals = ComputeTotals(list_);
    EXPECT_EQ(totals.todayGain, "6.5");
    EXPECT_EQ(totals.todayRate, "0.25");
}

TEST_F(PortfolioTest, TypedCellsCompleteTheRow) {
    const int row = list_.insertRow();
    const auto type = [&](int column, const char* text, PortfolioSettings settings = {}) {
        list_.setCell(row, column, text);
        Portfolio::CommitCell(list_, row, column, store_, settings);
    };
    const std::vector<int> figures = {kMarketValueColumn, kProfitColumn, kReturnRateColumn,
                                      kSharesColumn,      kPriceColumn,  kYesterdayGainColumn};

    type(kCodeColumn, "000001");
    EXPECT_EQ(CellsOf(list_, row, {kNameColumn, kNetValueColumn, kNetDateColumn, kDayChangeColumn}),
              (Cells{"成长混合", "1.6", "2024-03-12", "1.25"}));

    // Shares alone wait for the price.
    type(kSharesColumn, "1000");
    EXPECT_EQ(list_.cell(row, kMarketValueColumn), "");
    type(kPriceColumn, "1.5");
    EXPECT_EQ(CellsOf(list_, row, figures), (Cells{"1600", "97.75", "6.51", "1000", "1.5", "20"}));

    // Value and profit give shares and price back.
    type(kMarketValueColumn, "9800");
    type(kProfitColumn, "-200");
    EXPECT_EQ(CellsOf(list_, row, figures), (Cells{"9800", "-200", "-2", "6125", "1.6302041", "122.5"}));

    // Quick fill guesses the profit from the value alone, and overrides a typed one.
    const PortfolioSettings quick{.quickFill = true};
    list_.setCell(row, kProfitColumn, "");
    type(kMarketValueColumn, "10523.45", quick);
    EXPECT_EQ(CellsOf(list_, row, figures),
              (Cells{"10523.45", "523.45", "5.23", "6577.156", "1.5181333", "131.54"}));
    type(kProfitColumn, "1", quick);
    EXPECT_EQ(list_.cell(row, kProfitColumn), "523.45");
    // Below 10 there is nothing to guess: the typed profit stays.
    type(kMarketValueColumn, "9.5", quick);
    type(kProfitColumn, "0.5", quick);
    EXPECT_EQ(CellsOf(list_, row, {kProfitColumn, kReturnRateColumn}), (Cells{"0.5", "5.56"}));

    // Another code reprices the holding at the new fund.
    type(kSharesColumn, "1000");
    type(kPriceColumn, "1.5");
    type(kCodeColumn, "000002");
    EXPECT_EQ(CellsOf(list_, row, {kNameColumn, kMarketValueColumn}), (Cells{"稳健债券", "2000"}));
    // A code the table lacks leaves no other fund's name beside it.
    type(kCodeColumn, "123456");
    EXPECT_EQ(CellsOf(list_, row, {kNameColumn, kNetValueColumn}), (Cells{"", ""}));

    // A row whose code is not all digits is left alone.
    const int other = list_.insertRow();
    list_.setCell(other, kCodeColumn, "abc");
    list_.setCell(other, kSharesColumn, "10");
    list_.setCell(other, kPriceColumn, "1");
    Portfolio::CommitCell(list_, other, kPriceColumn, store_, {});
    EXPECT_EQ(list_.cell(other, kMarketValueColumn), "");
}

TEST_F(PortfolioTest, SaveRefusesWhatCannotBeSavedAndWritesDigitRows) {
    EXPECT_EQ(Portfolio::Save(list_, store_, codeFile_).outcome, SaveOutcome::NoRows);
    list_.insertRow();
    list_.insertRow();
    list_.setCell(1, kCodeColumn, "000002");
    EXPECT_EQ(Portfolio::Save(list_, store_, codeFile_).outcome, SaveOutcome::FirstRowWithoutCode);
    EXPECT_EQ(ReadCodeFile(codeFile_), "");

    list_.clear();
    Portfolio::FillFromCodes(list_, "000001,1000,1.5,2024-01-05\r\n000003", store_, {});
    list_.insertRow(); // an empty row left from typing
    const int bad = list_.insertRow();
    list_.setCell(bad, kCodeColumn, "12a456");
    list_.setCell(bad, kSharesColumn, "5");
    const SaveResult saved = Portfolio::Save(list_, store_, codeFile_);
    EXPECT_EQ(saved.outcome, SaveOutcome::Saved);
    EXPECT_EQ(saved.text, "000001,1000,1.5,2024-01-05\r\n000003\r\n");
    EXPECT_EQ(ReadCodeFile(codeFile_), saved.text);

    // The file is written whole, in GBK, and reads back into the same rows.
    dir_.write("jj.txt", Utf8ToGbk("000002,10,1,二月\r\n"));
    EXPECT_EQ(Portfolio::Save(list_, store_, codeFile_).outcome, SaveOutcome::Saved);
    EXPECT_EQ(dir_.read("jj.txt"), saved.text);
    FundList again(PortfolioListLayout());
    Portfolio::FillFromCodes(again, ReadCodeFile(codeFile_), store_, {});
    ASSERT_EQ(again.rowCount(), 2);
    EXPECT_EQ(CellsOf(again, 0, {kMarketValueColumn, kPurchaseDateColumn}), (Cells{"1600", "2024-01-05"}));

    EXPECT_EQ(Portfolio::Save(list_, store_, dir_.file("missing/jj.txt")).outcome, SaveOutcome::WriteFailed);
}

TEST_F(PortfolioTest, SaveKeepsTheLinesOfFundsTheTableCannotPrice) {
    // 999999 and 888888 never reached the list (the table lacks them); 000002
    // did and was deleted by the user.
    dir_.write("jj.txt", Utf8ToGbk("000001,1,1\r\n999999,300,1.2,三月\r\n000002,5,5\r\n\r\n888888\r\n"));
    Portfolio::FillFromCodes(list_, ReadCodeFile(codeFile_), store_, {});
    ASSERT_EQ(list_.rowCount(), 2);
    list_.removeRow(1);
    const SaveResult saved = Portfolio::Save(list_, store_, codeFile_);
    EXPECT_EQ(saved.outcome, SaveOutcome::Saved);
    EXPECT_EQ(ReadCodeFile(codeFile_), "000001,1,1,\r\n999999,300,1.2,三月\r\n888888\r\n");
}

// What the user typed comes back from the code file as he left it: the
// profit of a holding entered as market value (and profit, or quick fill)
// to the cent, and a fund alone as a fund alone.
TEST_F(PortfolioTest, SavedHoldingsReloadWithTheSameFigures) {
    const struct {
        const char* code; // 000001 at 1.6, 000002 at 2, 000003 at 1.25
        const char* marketValue;
        const char* profit; // empty: quick fill works it out
    } cases[] = {
        {"000001", "10523.45", ""},   // the 523.45 that came back as 523.61
        {"000002", "9800", ""},       // a loss: -200
        {"000003", "1234567.89", ""}, // a large holding needs more places
        {"000001", "15.37", "0.37"},  // a few shares
        {"000002", "88888.88", "-1111.11"},
    };
    const PortfolioSettings quick{.quickFill = true};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.marketValue);
        list_.clear();
        const int row = list_.insertRow();
        const bool quickFill = std::string_view(c.profit).empty();
        const auto type = [&](int column, const char* text) {
            list_.setCell(row, column, text);
            Portfolio::CommitCell(list_, row, column, store_, quickFill ? quick : PortfolioSettings{});
        };
        type(kCodeColumn, c.code);
        if (!quickFill) {
            type(kProfitColumn, c.profit);
        }
        type(kMarketValueColumn, c.marketValue);
        const std::string profit(list_.cell(row, kProfitColumn));
        ASSERT_FALSE(profit.empty());

        ASSERT_EQ(Portfolio::Save(list_, store_, codeFile_).outcome, SaveOutcome::Saved);
        FundList again(PortfolioListLayout());
        ASSERT_EQ(Portfolio::FillFromCodes(again, ReadCodeFile(codeFile_), store_, {}), 1);
        EXPECT_EQ(again.cell(0, kProfitColumn), profit);
        EXPECT_EQ(again.cell(0, kPriceColumn), list_.cell(row, kPriceColumn));
    }
}

TEST_F(PortfolioTest, AFundAloneIsSavedAndReadAsAFundAlone) {
    // "000003,,," is how earlier versions saved a fund alone.
    Portfolio::FillFromCodes(list_, "000001,1000,1.5\r\n000003,,,\r\n000002,,,2024-02-01", store_, {});
    ASSERT_EQ(list_.rowCount(), 3);
    const std::vector<int> figures = {kMarketValueColumn, kProfitColumn, kReturnRateColumn,
                                      kSharesColumn,      kPriceColumn,  kYesterdayGainColumn,
                                      kPurchaseDateColumn};
    EXPECT_EQ(CellsOf(list_, 1, figures), (Cells{"", "", "", "", "", "", ""}));
    EXPECT_EQ(CellsOf(list_, 2, figures), (Cells{"", "", "", "", "", "", "2024-02-01"}));

    const SaveResult saved = Portfolio::Save(list_, store_, codeFile_);
    EXPECT_EQ(saved.text, "000001,1000,1.5,\r\n000003\r\n000002,,,2024-02-01\r\n");
}

} // namespace
} // namespace fs::portfolio
