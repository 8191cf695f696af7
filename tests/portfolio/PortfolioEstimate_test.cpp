/*
 * Tests fetching real-time estimates for a portfolio. EstimateChangeOfAnswer is checked alone on
 * wrapped answers; a fixture then points the services at a local fixture server and fills a list,
 * so EstimateCodes, FetchEstimateChanges and ApplyEstimates run in order: codes from the rows,
 * changes fetched for them, changes written back. The server's request count shows which codes
 * went out.
 */
#include "portfolio/PortfolioEstimate.h"

#include "fixtures/EstimateAnswers.h"
#include "fixtures/FixtureServer.h"
#include "fixtures/MarketTestSupport.h"
#include "fixtures/ServiceFixtures.h"
#include "lists/FundList.h"
#include "platform/DataDirectory.h"
#include "platform/ServiceAddresses.h"
#include "portfolio/PortfolioColumns.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

namespace fs::portfolio {
namespace {

using fixtures::FixtureResponse;

// Wraps a JSON object in the jsonpgz callback form, trailing semicolon included.
std::string Wrapped(std::string_view json) {
    return "jsonpgz(" + std::string(json) + ");";
}

// The parser must pick gszzl, "0.58", out of the other members.
const std::string kAnswer =
    Wrapped(R"({"fundcode":"000001","name":"示例成长混合A","jzrq":"2024-03-14",)"
            R"("dwjz":"1.2340","gsz":"1.2412","gszzl":"0.58","gztime":"2024-03-15 15:00"})");

TEST(PortfolioEstimateTest, ReadsOnlyTheWrappedEstimateObject) {
    const struct {
        const char* name;
        std::string body;
        std::optional<std::string> change;
    } cases[] = {
        {"answer", kAnswer, "0.58"},
        {"line break after it", kAnswer + "\n", "0.58"},
        {"negative", Wrapped(R"({"fundcode":"000002","gszzl":"-1.23"})"), "-1.23"},
        {"no estimate", "jsonpgz();", std::nullopt},
        {"empty body", "", std::nullopt},
        {"404 page", "<html><head><title>404 Not Found</title></head><body>404</body></html>", std::nullopt},
        {"cut off", kAnswer.substr(0, 60), std::nullopt},
        {"no change member", Wrapped(R"({"fundcode":"000001","gsz":"1.2412"})"), std::nullopt},
        {"empty change", Wrapped(R"({"fundcode":"000001","gszzl":""})"), std::nullopt},
        {"change not a value", Wrapped(R"({"gszzl":{"a":1}})"), std::nullopt},
        {"another callback", "jsonp(" + kAnswer.substr(8), std::nullopt},
    };
    // Only a complete jsonpgz(...) object with a non-empty scalar gszzl yields a change; "another
    // callback" swaps the 8 characters of "jsonpgz(" for "jsonp(".
    for (const auto& c : cases) {
        EXPECT_EQ(EstimateChangeOfAnswer(c.body), c.change) << c.name;
    }

    // What the fixture server sends for a fund of its market.
    const fixtures::Market market = fixtures::test::SmallMarket(40);
    // The first fund with an estimate is enough to show the parser reads the server's own answers.
    for (const fixtures::GeneratedFund& fund : market.Funds()) {
        if (fund.hasEstimate) {
            const std::string answer =
                fixtures::RealTimeEstimateAnswer(market, &fund, fixtures::test::WednesdayAfternoon());
            EXPECT_TRUE(EstimateChangeOfAnswer(answer).has_value()) << answer;
            break;
        }
    }
}

// A portfolio whose estimate service is a fixture server: 000001 has an
// estimate, 000002 is gone (404), 000003 has none ("jsonpgz();").
class PortfolioEstimateServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Running());
        ASSERT_TRUE(fixtures::ServiceFixtures::WriteSettingsFile(home_.file(std::string(kSettingsFileName)),
                                                                 server_));
        // The settings file written into the temporary home is the one read; TearDown clears the
        // override with an empty path.
        SetDataDirectoryOverride(home_.path());
        server_.Route("GET", "/js/000001.js", FixtureResponse::Text(kAnswer, "application/javascript"));
        server_.Route("GET", "/js/000002.js", FixtureResponse::Status(404, "<html>404</html>"));
        server_.Route("GET", "/js/000003.js", FixtureResponse::Text("jsonpgz();", "application/javascript"));
        // 000001 appears twice with different values, beside an empty code and a non-digit one;
        // every today gain starts "stale" to show which rows get rewritten.
        for (const auto& [code, value] : {std::pair{"000001", "1000"},
                                          {"000002", "500"},
                                          {"000003", "200"},
                                          {"000001", "250"},
                                          {"", ""},
                                          {"../x", "1"}}) {
            const int row = list_.insertRow();
            list_.setCell(row, kCodeColumn, code);
            list_.setCell(row, kMarketValueColumn, value);
            list_.setCell(row, kTodayGainColumn, "stale");
        }
    }
    void TearDown() override { SetDataDirectoryOverride(""); }

    fixtures::FixtureServer server_;
    test::TempDir home_;
    FundList list_{PortfolioListLayout()};
};

TEST_F(PortfolioEstimateServiceTest, FillsTheRowsThatGotAnEstimateAndEmptiesTheOthers) {
    // Duplicates keep their first place and the empty code is dropped, but "../x" is still listed.
    const std::vector<std::string> codes = EstimateCodes(list_);
    EXPECT_EQ(codes, (std::vector<std::string>{"000001", "000002", "000003", "../x"}));
    std::atomic<int> reported{0};
    const EstimateChanges changes = FetchEstimateChanges(
        codes, nullptr, [&](int done) { reported.store(std::max(reported.load(), done)); });
    EXPECT_EQ(reported.load(), 4);
    // The code that is no fund code never reaches the wire.
    EXPECT_EQ(server_.RequestCount(), 3u);

    list_.insertRow(); // added while the answers were on their way: not touched
    list_.setCell(6, kCodeColumn, "000009");
    list_.setCell(6, kTodayGainColumn, "7");
    const EstimateApplied applied = ApplyEstimates(list_, changes);
    // Asked rows are 0, 1, 2, 3 and 5; row 4 has no code and row 6's 000009 was not fetched.
    EXPECT_EQ(applied.rowsAsked, 5);
    EXPECT_EQ(applied.rowsFilled, 2);
    const struct {
        int row;
        const char *estimate, *todayGain;
    } expected[] = {
        {0, "0.58", "5.8"}, {1, "", ""}, {2, "", ""},  {3, "0.58", "1.45"},
        {4, "", "stale"},   {5, "", ""}, {6, "", "7"},
    };
    // Today gain is value × change / 100: 1000 × 0.58 / 100 = 5.8, 250 × 0.58 / 100 = 1.45; asked
    // rows without a change are emptied.
    for (const auto& e : expected) {
        EXPECT_EQ(list_.cell(e.row, kEstimateColumn), e.estimate) << "row " << e.row;
        EXPECT_EQ(list_.cell(e.row, kTodayGainColumn), e.todayGain) << "row " << e.row;
    }
}

// Since 2026 the service answers every fund with its not-found page: a pass
// gives it up after a few such answers instead of waiting for every fund.
TEST_F(PortfolioEstimateServiceTest, AWithdrawnServiceIsNotAskedForEveryFund) {
    // Replaces the three routes from SetUp with a 404 for every fund path.
    server_.Route("GET", "/js/*", FixtureResponse::Status(404, "<html>404</html>"));
    std::vector<std::string> codes;
    for (int k = 100; k < 130; ++k) {
        codes.push_back("000" + std::to_string(k));
    }
    const EstimateChanges changes = FetchEstimateChanges(codes);
    // Three not-found answers, and what the other asking threads had under way.
    EXPECT_LE(server_.RequestCount(), 6u);
    // Every code still gets an entry, none with a change.
    ASSERT_EQ(changes.size(), codes.size());
    for (const auto& [code, change] : changes) {
        EXPECT_FALSE(change.has_value()) << code;
    }
}

TEST_F(PortfolioEstimateServiceTest, CancelledBeforeStartAsksNothing) {
    const std::atomic<bool> cancelled{true};
    // Cancelled before starting, the result is empty rather than one empty entry per code.
    EXPECT_TRUE(FetchEstimateChanges(EstimateCodes(list_), &cancelled).empty());
    EXPECT_EQ(server_.RequestCount(), 0u);
    EXPECT_TRUE(FetchEstimateChanges({}).empty());
}

} // namespace
} // namespace fs::portfolio
