/*
 * Checks the holdings-based estimate arithmetic and the parsing of holdings reports and
 * stock-position series. EstimateFromHoldings takes a report, an optional stock position, the
 * quotes and an index symbol. It returns a scaled estimate E1, an index-blended E2 and a coverage
 * percentage, each optional, plus a reason. Quotes builds successful quote outcomes keyed by
 * symbol. Answer and Entry build the JSON strings fed to ParseHoldingsReport.
 */
#include "estimate/FundHoldings.h"
#include "estimate/HoldingsEstimate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fs::estimate {
namespace {

QuoteOutcomes Quotes(const std::vector<std::pair<std::string, double>>& changes) {
    QuoteOutcomes quotes;
    for (const auto& [symbol, change] : changes) {
        // Each outcome is marked ok with an empty name, 10 as its second quote value and the given
        // change; only the change matters to these tests.
        quotes[symbol] = {true, {"", 10, change}, ""};
    }
    return quotes;
}

// Hand-made funds with E1, E2 and coverage worked out on paper.
TEST(HoldingsEstimate, SmallFundsGiveTheHandWorkedNumbers) {
    struct Case {
        std::string name;
        std::vector<Holding> holdings;
        std::optional<double> position;
        QuoteOutcomes quotes;
        std::optional<double> scaled, index, coverage;
    };
    // sh000300 is the index symbol passed to every estimate, so its 0.5 change feeds E2. sh600000
    // is left unquoted on purpose.
    const QuoteOutcomes market = Quotes({{"sh600519", 2.0}, {"sz000001", -1.0}, {"hk00700", 3.0},
                                         {"sh510300", 1.5}, {"sh000300", 0.5}});
    const std::vector<Case> cases = {
        // Σw·r = 20·2 + 10·(−1) = 30, W = 30, S = 60: E1 = 1·60/100 = 0.60,
        // E2 = (30 + 30·0.5)/100 = 0.45, coverage 50.
        {"two stocks", {{"600519", "sh600519", 20}, {"000001", "sz000001", 10}}, 60, market, 0.60, 0.45, 50.0},
        // The only holding has no quote: nothing at all.
        {"only holding unquoted", {{"600000", "sh600000", 9}}, 80, market, {}, {}, {}},
        // S below W: E1 scales down, E2 adds no index part, coverage capped at 100.
        // Σw·r = 60·2 + 20·(−1) = 100, W = 80, S = 70: E1 = 1.25·0.7 = 0.875 → 0.88, E2 = 1.00.
        {"position below the weights", {{"600519", "sh600519", 60}, {"000001", "sz000001", 20}}, 70, market, 0.88,
         1.00, 100.0},
        // An ETF-linked fund: one exchange-traded holding of 90 %, no position
        // series (S = Σw = 90): E1 = E2 = 1.35, coverage 100.
        {"ETF-linked", {{"510300", "sh510300", 90}}, {}, market, 1.35, 1.35, 100.0},
        // A Hong Kong holding among A shares; one holding unquoted.
        // K = 600519 (10), 00700 (5): Σw·r = 20 + 15 = 35, W = 15, S = 45.
        // E1 = 35/15·45/100 = 1.05; E2 = (35 + 30·0.5)/100 = 0.50; coverage 33.3.
        {"HK holding", {{"600519", "sh600519", 10}, {"00700", "hk00700", 5}, {"600000", "sh600000", 8}}, 45, market,
         1.05, 0.50, 33.3},
        // No index quote: E1 only.
        {"index unquoted", {{"600519", "sh600519", 20}}, 40, Quotes({{"sh600519", 1.0}}), 0.40, {}, 50.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoldingsReport report;
        report.reportDate = "2026-09-30";
        report.holdings = c.holdings;
        const HoldingsEstimate estimate = EstimateFromHoldings(report, c.position, c.quotes, "sh000300");
        ASSERT_EQ(estimate.scaled.has_value(), c.scaled.has_value());
        ASSERT_EQ(estimate.index.has_value(), c.index.has_value());
        ASSERT_EQ(estimate.coverage.has_value(), c.coverage.has_value());
        if (c.scaled) {
            // Coverage is compared only when E1 exists, since all three are absent together in the
            // unquoted case.
            EXPECT_DOUBLE_EQ(*estimate.scaled, *c.scaled);
            EXPECT_DOUBLE_EQ(*estimate.coverage, *c.coverage);
        }
        if (c.index) {
            EXPECT_DOUBLE_EQ(*estimate.index, *c.index);
        }
        // The reason is empty exactly when both estimates exist, so the "index unquoted" case must
        // carry one.
        EXPECT_EQ(estimate.reason.empty(), c.scaled.has_value() && c.index.has_value());
    }
}

std::string Answer(const std::string& entries, const std::string& funds = "[]") {
    // Wraps stock entries and fund entries in an answer with error id 0; the bond list is always
    // empty.
    return R"({"error":{"id":0,"msg":"is access"},"data":{"stock":[)" + entries + R"(],"bond":[],"fund":)" + funds +
           "}}";
}

std::string Entry(const std::string& code, const std::string& weight, const std::string& date = "2026-09-30") {
    // The weight travels as the ccRate string, so a test can send an empty or non-numeric weight.
    return R"({"enddate":")" + date + R"(","zcType":"stock","zcCode":")" + code + R"(","zcName":"\u793a\u4f8b","ccRate":")" +
           weight + R"("})";
}

TEST(HoldingsReport, ReadsTheNewestReportAndRefusesBrokenOnes) {
    // Two stock entries are dated 2026-09-30 and one 2026-06-30. The fund list holds 510300 and
    // 000979. Only the newest date is read, stocks come before funds, and the exchange-traded
    // 510300 is kept.
    const HoldingsReport report = ParseHoldingsReport(
        Answer(Entry("600519", "9.87") + "," + Entry("000001", "5.00", "2026-06-30") + "," + Entry("00700", "3.10"),
               "[" + Entry("510300", "2.50") + "," + Entry("000979", "1.00") + "]"));
    EXPECT_EQ(report.reason, "");
    EXPECT_EQ(report.reportDate, "2026-09-30");
    ASSERT_EQ(report.holdings.size(), 3u) << "the older report's entry and the open-end fund are left out";
    EXPECT_EQ(report.holdings[1].symbol, "hk00700");
    EXPECT_EQ(report.holdings[2].symbol, "sh510300");
    EXPECT_DOUBLE_EQ(report.holdings[0].weight, 9.87);

    // An error id of −1, missing data or a non-JSON page give kHoldingsNoData. An empty or "--"
    // weight gives kHoldingsBadWeight even when another entry is fine, and an empty date gives
    // kHoldingsNoDate.
    const std::vector<std::pair<std::string, std::string_view>> broken = {
        {R"({"error":{"id":-1,"msg":"no data"},"data":[]})", kHoldingsNoData},
        {R"({"error":{"id":0}})", kHoldingsNoData},
        {"<html>", kHoldingsNoData},
        {Answer(Entry("600519", "") + "," + Entry("000001", "5")), kHoldingsBadWeight},
        {Answer(Entry("600519", "--")), kHoldingsBadWeight},
        {Answer(Entry("600519", "5", "")), kHoldingsNoDate},
    };
    for (const auto& [answer, reason] : broken) {
        SCOPED_TRACE(answer);
        const HoldingsReport refused = ParseHoldingsReport(answer);
        EXPECT_EQ(refused.reason, reason);
        EXPECT_TRUE(refused.holdings.empty());
        // A refused report gives no scaled estimate, even when its symbol is quoted.
        EXPECT_FALSE(EstimateFromHoldings(refused, 80, Quotes({{"sh600519", 1}}), "sh000300").scaled);
    }
    EXPECT_EQ(ParseHoldingsReport(Answer("")).reason, "") << "a fund without stocks is a usable report";
}

TEST(HoldingsReport, StockPositionIsTheSeriesNewestPoint) {
    // Only the second element of the last pair in Data_fundSharesPositions counts; the variables
    // around it are skipped.
    EXPECT_EQ(NewestStockPosition("var a=1;var Data_fundSharesPositions = [[1709827200000,88.12],[1709913600000,90.00]];"
                                  "var b=2;"),
              90.0);
    // An empty series, a non-numeric value or a missing variable each give nullopt.
    EXPECT_EQ(NewestStockPosition("var Data_fundSharesPositions = [];"), std::nullopt);
    EXPECT_EQ(NewestStockPosition("var Data_fundSharesPositions = [[1,\"x\"]];"), std::nullopt);
    EXPECT_EQ(NewestStockPosition("var ishb=true;"), std::nullopt);
}

} // namespace
} // namespace fs::estimate
