/*
 * Exercises the estimate ledger kept in history.db. It covers one row per day, fund code and
 * method, closing rows once a change for that net-value day is published, pruning old days,
 * caching holdings, and the accuracy figures and method choice derived from closed rows. SetUp
 * opens a fresh ledger file in a temporary folder for each fixture test. Download wraps Close with
 * a lookup built from a map, so a test only states which funds publish which change on one
 * net-value day.
 */
#include "estimate/EstimateLedger.h"

#include "fund/MarketFundRecord.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace fs::estimate {
namespace {

class EstimateLedgerTest : public ::testing::Test {
protected:
    // ASSERT inside SetUp stops the test before its body runs if the file cannot be opened.
    void SetUp() override { ASSERT_TRUE(ledger.Open(folder.file("history.db"))); }

    static LedgerRow Row(const std::string& day, const std::string& code, EstimateMethod method,
                         double estimate) {
        // The fifth field is fixed at 50.0 and the time at 14:55:00 of the same day. The last
        // field starts empty, which marks the row as still open.
        return {day, code, method, estimate, 50.0, day + " 14:55:00", std::nullopt};
    }

    // A download that publishes these changes, all of one net-value day.
    int Download(const std::string& netDate, const std::map<std::string, double>& changes) {
        // Codes absent from the map answer nullopt, so Close leaves their rows open. The returned
        // count is the number of rows Close closed.
        return ledger.Close([&](const std::string& code) -> std::optional<PublishedChange> {
            const auto found = changes.find(code);
            return found == changes.end()
                       ? std::nullopt
                       : std::optional<PublishedChange>(PublishedChange{netDate, found->second});
        });
    }

    test::TempDir folder;
    EstimateLedger ledger;
};

TEST_F(EstimateLedgerTest, ADownloadClosesItsDayAndALaterEstimateReplacesTheEarlier) {
    ASSERT_TRUE(ledger.Record({Row("2026-12-07", "000001", EstimateMethod::Scaled, 1.10),
                               Row("2026-12-07", "000001", EstimateMethod::Index, 0.90)},
                              365));
    // The same day again later: one row per day, code and method.
    ASSERT_TRUE(ledger.Record({Row("2026-12-07", "000001", EstimateMethod::Scaled, 1.30)}, 365));
    // Both methods' rows come back with Scaled second. Its estimate is the later 1.30, replacing
    // 1.10 rather than adding a third row.
    std::vector<LedgerRow> rows = ledger.Rows("2026-12-07", "000001");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[1].estimate, 1.30);
    EXPECT_EQ(rows[1].method, EstimateMethod::Scaled);

    // A download of the day before closes nothing; the day's own closes both.
    EXPECT_EQ(Download("2026-12-04", {{"000001", 0.5}}), 0);
    // Both rows of 000001 close. 000002 has no recorded row, so its published change adds nothing
    // to the count of 2.
    EXPECT_EQ(Download("2026-12-07", {{"000001", 1.00}, {"000002", 2.0}}), 2);
    rows = ledger.Rows("2026-12-07", "000001");
    ASSERT_TRUE(rows[0].published && rows[1].published);
    EXPECT_DOUBLE_EQ(*rows[0].published, 1.00);
    // A second publication for an already closed day returns 0, and the stored 1.00 is kept.
    EXPECT_EQ(Download("2026-12-07", {{"000001", 9.0}}), 0) << "a closed row stays as it was";

    // A day never closed counts nowhere.
    ASSERT_TRUE(ledger.Record({Row("2026-12-08", "000001", EstimateMethod::Scaled, 3.0)}, 365));
    // An empty code with 0 yields the two closed rows of 2026-12-07. The still-open 2026-12-08 row
    // is left out.
    EXPECT_EQ(ledger.ClosedRows("", 0).size(), 2u);
    const AccuracyFigures scaled = ledger.TrackRecord("000001", EstimateMethod::Scaled);
    EXPECT_EQ(scaled.days, 1);
    // The one closed Scaled day has error 1.30 − 1.00 = 0.30.
    EXPECT_NEAR(scaled.meanAbsolute, 0.30, 1e-9);
}

// After a download the ledger is closed from the rated funds: a fund of the
// day with its change closes, one of another day, one whose answer gave no
// change and one the download lacks stay open.
TEST_F(EstimateLedgerTest, ADownloadsFundsCloseOnlyRowsOfTheirDayWithAGivenChange) {
    const std::string day = "2026-12-07";
    ASSERT_TRUE(ledger.Record(
        {Row(day, "000001", EstimateMethod::Scaled, 1.1), Row(day, "000002", EstimateMethod::Scaled, 1.2),
         Row(day, "000003", EstimateMethod::Scaled, 1.3), Row(day, "000004", EstimateMethod::Scaled, 1.4)},
        365));
    // Builds a downloaded fund record. With given set to false, the answer counts as having no
    // change, whatever dayChange holds.
    const auto fund = [](std::string code, std::string netDate, double change, bool given) {
        MarketFundRecord record;
        record.code = std::move(code);
        record.netDate = std::move(netDate);
        record.dayChange = change;
        record.dayChangeGiven = given;
        return record;
    };
    const std::vector<MarketFundRecord> funds = {
        fund("000001", day, 0.85, true),         // closes
        fund("000002", "2026-12-04", 0.5, true), // the day before
        fund("000003", day, 0, false),           // no change in the answer
        fund("000001", day, 9.0, true),          // listed again: the first entry counts
    };
    // CloseLedgerFromDownload works from the file path while the fixture's ledger stays open on
    // the same file. Only 000001 closes, at 0.85. The repeated 000001 entry with 9.0 is ignored,
    // 000002 belongs to an earlier net day, 000003 has no change, and 000004 is absent.
    EXPECT_EQ(CloseLedgerFromDownload(funds, folder.file("history.db")), 1);
    std::map<std::string, std::optional<double>> published;
    for (const char* code : {"000001", "000002", "000003", "000004"}) {
        const std::vector<LedgerRow> rows = ledger.Rows(day, code);
        ASSERT_EQ(rows.size(), 1u) << code;
        published[code] = rows[0].published;
    }
    EXPECT_EQ(published["000001"], std::optional<double>(0.85));
    EXPECT_FALSE(published["000002"] || published["000003"] || published["000004"]);
    // An empty download closes nothing and returns 0.
    EXPECT_EQ(CloseLedgerFromDownload({}, folder.file("history.db")), 0);
}

// Three closed days worked out by hand: errors +0.4, −0.2 and +0.7.
//   MAE = 1.3/3 = 0.433, RMSE = √(0.69/3) = 0.480, bias = 0.9/3 = 0.300, within 0.5: 2 of 3.
TEST_F(EstimateLedgerTest, TheReportsFourFiguresOfAHandExample) {
    const std::vector<std::tuple<std::string, double, double>> days = {
        {"2026-12-01", 1.40, 1.00}, {"2026-12-02", -0.70, -0.50}, {"2026-12-03", 0.20, -0.50}};
    for (const auto& [day, estimate, published] : days) {
        // Recording and closing alternate day by day, so each download closes exactly the row just
        // recorded.
        ASSERT_TRUE(ledger.Record({Row(day, "000001", EstimateMethod::Index, estimate)}, 365));
        ASSERT_EQ(Download(day, {{"000001", published}}), 1);
    }
    // ClosedRows takes up to 20 closed days of 000001. ErrorsOf turns them into
    // estimate-minus-published errors, which FiguresOfErrors reduces. withinHalf is a percentage:
    // 2 of 3 gives 66.67.
    const AccuracyFigures figures = FiguresOfErrors(ErrorsOf(ledger.ClosedRows("000001", 20)));
    EXPECT_EQ(figures.days, 3);
    EXPECT_NEAR(figures.meanAbsolute, 1.3 / 3, 1e-9);
    EXPECT_NEAR(figures.rootMeanSquare, std::sqrt(0.69 / 3), 1e-9);
    EXPECT_NEAR(figures.meanSigned, 0.3, 1e-9);
    EXPECT_NEAR(figures.withinHalf, 200.0 / 3, 1e-9);
    EXPECT_EQ(ledger.ClosedRows("", 2).size(), 2u) << "the last two closed days";
    // The mean error 0.433 is printed to two decimals as 0.43, followed by the day count.
    EXPECT_EQ(TrackRecordText(figures), "近20日平均误差 0.43 个百分点, 3 天");
}

TEST_F(EstimateLedgerTest, OldDaysGoAfterTheArchivesKeptDays) {
    // Recording 2026-03-01 with 30 kept days drops the 2026-01-01 row, which is about two months
    // older, while the new row stays.
    ASSERT_TRUE(ledger.Record({Row("2026-01-01", "000001", EstimateMethod::Scaled, 1)}, 30));
    ASSERT_TRUE(ledger.Record({Row("2026-03-01", "000001", EstimateMethod::Scaled, 1)}, 30));
    EXPECT_TRUE(ledger.Rows("2026-01-01", "000001").empty());
    EXPECT_EQ(ledger.Rows("2026-03-01", "000001").size(), 1u);
}

TEST(MethodChoice, LowerMeanErrorOnceBothHaveTenDays) {
    // Fields in order are days and meanAbsolute, then three further figures left at zero.
    AccuracyFigures scaled{10, 0.6, 0, 0, 0};
    AccuracyFigures index{9, 0.2, 0, 0, 0};
    // Scaled stays chosen while Index has 9 days. Once both have ten, the lower mean error wins:
    // 0.2 beats 0.6, then 0.1 beats 0.2.
    EXPECT_EQ(ChooseMethod(scaled, index), EstimateMethod::Scaled) << "index has 9 days only";
    index.days = 10;
    EXPECT_EQ(ChooseMethod(scaled, index), EstimateMethod::Index);
    scaled.meanAbsolute = 0.1;
    EXPECT_EQ(ChooseMethod(scaled, index), EstimateMethod::Scaled);
}

TEST_F(EstimateLedgerTest, HoldingsCacheKeepsReportAndPosition) {
    CachedHoldings holdings;
    holdings.report.reportDate = "2026-09-30";
    holdings.report.holdings = {{"600519", "sh600519", 9.87}, {"00700", "hk00700", 3.1}};
    holdings.stockPosition = 88.5;
    holdings.fetchedDay = "2026-12-07";
    // The stored report date, holding order, weights and stock position must all round-trip. A
    // code never stored yields nullopt.
    ASSERT_TRUE(ledger.StoreHoldings("000001", holdings));
    const std::optional<CachedHoldings> back = ledger.Holdings("000001");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->report.reportDate, "2026-09-30");
    ASSERT_EQ(back->report.holdings.size(), 2u);
    EXPECT_EQ(back->report.holdings[1].symbol, "hk00700");
    EXPECT_DOUBLE_EQ(back->report.holdings[0].weight, 9.87);
    EXPECT_EQ(back->stockPosition, 88.5);
    EXPECT_FALSE(ledger.Holdings("000002"));
}

} // namespace
} // namespace fs::estimate
