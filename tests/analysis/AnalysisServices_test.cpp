/*
 * Builds one synthetic market of 400 funds for the whole suite and serves it from a fixture
 * server. The program's settings file in a temporary home points at that server, and the suite
 * picks one equity fund and one young fund from the market. The parsers are then checked against
 * generated answers for stock positions, GBK diagnosis pages and NAV histories, with MovingAverage
 * checked on plain lists. The last test has the holdings request batches fetch from the server,
 * report progress and stop when cancelled.
 */
#include "analysis/HoldingsRequests.h"
#include "analysis/StockDiagnosis.h"
#include "analysis/StockPositions.h"
#include "analysis/TrendChart.h"
#include "fixtures/FixtureServer.h"
#include "fixtures/FundDetails.h"
#include "fixtures/HoldingsAnswer.h"
#include "fixtures/MarketGenerator.h"
#include "fixtures/NavHistoryAnswer.h"
#include "fixtures/ServiceFixtures.h"
#include "fixtures/StockAnswers.h"
#include "platform/DataDirectory.h"
#include "platform/ServiceAddresses.h"
#include "support/TempDir.h"
#include "toolkit/Encoding.h"
#include "toolkit/NumberText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// The parsers against the services' answers as the fixture server builds
// them, and the request batches against the server itself.
namespace fs {
namespace {

using fixtures::FixtureServer;
using fixtures::GeneratedFund;
using fixtures::Market;

class AnalysisServicesTest : public ::testing::Test {
protected:
    // The market must exist before ServiceFixtures can take it. The services are registered on the
    // server before the settings file is written with that server's details, and the data folder
    // override comes before DataFilePath so the file lands in the temporary home. equity_ is the
    // first fund with at least 5 stocks and more than 400 days of age. young_ is the first fund
    // aged from 6 to 99 days.
    static void SetUpTestSuite() {
        using namespace std::chrono;
        market_ = std::make_shared<const Market>(fixtures::GenerateMarket(
            {.fundCount = 400,
             .seed = 5,
             .clock = fixtures::FixtureClock{fixtures::Day{year{2024} / March / 13}, 840}}));
        services_ = std::make_unique<fixtures::ServiceFixtures>(market_);
        server_ = std::make_unique<FixtureServer>();
        services_->Register(*server_);
        home_ = std::make_unique<test::TempDir>();
        SetDataDirectoryOverride(home_->path());
        ASSERT_TRUE(fixtures::ServiceFixtures::WriteSettingsFile(DataFilePath(kSettingsFileName), *server_));
        for (const GeneratedFund& fund : market_->Funds()) {
            const auto details = fixtures::DescribeFund(*market_, fund);
            if (equity_ == nullptr && details.stocks.size() >= 5 && fund.ageDays > 400) {
                equity_ = &fund;
            }
            if (young_ == nullptr && fund.ageDays < 100 && fund.ageDays > 5) {
                young_ = &fund;
            }
        }
        ASSERT_TRUE(equity_ != nullptr && young_ != nullptr);
    }
    // The server is released before the fixtures whose services were registered on it.
    static void TearDownTestSuite() {
        SetDataDirectoryOverride({});
        server_.reset();
        services_.reset();
        home_.reset();
    }

    static inline std::shared_ptr<const Market> market_;
    static inline std::unique_ptr<fixtures::ServiceFixtures> services_;
    static inline std::unique_ptr<FixtureServer> server_;
    static inline std::unique_ptr<test::TempDir> home_;
    // These point into market_->Funds() and stay valid only while market_ lives.
    static inline const GeneratedFund* equity_ = nullptr;
    static inline const GeneratedFund* young_ = nullptr;
};

TEST_F(AnalysisServicesTest, HoldingsAnswerGivesEveryStockInAnyMemberOrder) {
    const auto expected = fixtures::DescribeFund(*market_, *equity_).stocks;
    for (const bool reordered : {false, true}) {
        const std::vector<StockPosition> positions = ParseStockPositions(
            fixtures::HoldingsAnswer(*market_, *equity_, {.reorderedMembers = reordered}));
        ASSERT_EQ(positions.size(), expected.size());
        for (std::size_t k = 0; k < positions.size(); ++k) {
            EXPECT_EQ(positions[k].code, expected[k].code);
            EXPECT_EQ(positions[k].name, expected[k].name) << "\\u escapes decoded";
            EXPECT_DOUBLE_EQ(NumberOf(positions[k].netShare), std::round(expected[k].weight * 100) / 100);
            EXPECT_FALSE(positions[k].shares.empty());
            EXPECT_FALSE(positions[k].price.empty());
            EXPECT_FALSE(positions[k].value.empty());
        }
    }
    EXPECT_TRUE(ParseStockPositions(fixtures::EmptyHoldingsAnswer()).empty());
    EXPECT_TRUE(ParseStockPositions(fixtures::UnknownHoldingsAnswer()).empty());
    EXPECT_TRUE(ParseStockPositions("<html>404</html>").empty());
    EXPECT_TRUE(StockPositionsUrl("../x").empty()) << "a cell text never reaches the address unchecked";
}

// The page is converted from GBK before parsing. The score must match the fixture's score, and
// each line is checked by its prefix or % suffix. A suspended stock's page has seven lines, so it
// gives no diagnosis but still a rawBlock. An unknown stock gives neither.
TEST_F(AnalysisServicesTest, DiagnosisPageInGbkGivesTheEightLines) {
    const fixtures::GeneratedStock* stock =
        market_->FindStock(fixtures::DescribeFund(*market_, *equity_).stocks[0].code);
    ASSERT_NE(stock, nullptr);
    const std::string page = GbkToUtf8(fixtures::StockDiagnosisPage(*market_, stock->code));
    const DiagnosisPage parsed = ParseDiagnosisPage(page);
    ASSERT_TRUE(parsed.diagnosis.has_value());
    EXPECT_EQ(parsed.diagnosis->score, std::to_string(fixtures::DiagnosisScore(*market_, *stock)));
    EXPECT_TRUE(parsed.rawBlock.starts_with("\">")) << parsed.rawBlock.substr(0, 20);
    EXPECT_FALSE(parsed.diagnosis->verdict.empty());
    EXPECT_TRUE(parsed.diagnosis->beaten.ends_with("%"));
    EXPECT_GT(NumberOf(parsed.diagnosis->beaten), 0);
    EXPECT_TRUE(parsed.diagnosis->shortTerm.starts_with("短期趋势"));
    EXPECT_TRUE(parsed.diagnosis->middleTerm.starts_with("中期趋势"));
    EXPECT_TRUE(parsed.diagnosis->longTerm.starts_with("长期投资价值"));
    EXPECT_GT(NumberOf(parsed.diagnosis->institutions), 0);
    EXPECT_TRUE(parsed.diagnosis->institutions.ends_with("%"));

    const DiagnosisPage suspended = ParseDiagnosisPage(
        GbkToUtf8(fixtures::StockDiagnosisPage(*market_, stock->code, {.suspended = true})));
    EXPECT_FALSE(suspended.diagnosis.has_value()) << "seven lines are not a diagnosis";
    EXPECT_FALSE(suspended.rawBlock.empty());
    const DiagnosisPage unknown =
        ParseDiagnosisPage(GbkToUtf8(fixtures::StockDiagnosisPage(*market_, "999999")));
    EXPECT_FALSE(unknown.diagnosis.has_value());
    EXPECT_TRUE(unknown.rawBlock.empty());
}

// A block written by hand between the mainscore and cutImgone markers. The score keeps only the
// last two GBK bytes of its line, here one Chinese character. beaten and institutions take the
// percentage from their own lines.
TEST_F(AnalysisServicesTest, ScoreTakesTheLastTwoGbkBytesOfItsLine) {
    const std::string block = "\"><p>h2</p><p>看好</p><p>综合得分：优</p><p>d</p><p>打败了55%的股票</p>"
                              "<p>短</p><p>中</p><p>长：流通A股7.5%</p><p>注</p></div><div class=\"";
    const DiagnosisPage page = ParseDiagnosisPage("x mainscore" + block + "cutImgone y");
    ASSERT_TRUE(page.diagnosis.has_value());
    EXPECT_EQ(page.diagnosis->score, "优");
    EXPECT_EQ(page.diagnosis->beaten, "55%");
    EXPECT_EQ(page.diagnosis->institutions, "7.5%");
}

TEST_F(AnalysisServicesTest, TrendValuesAreTheLastEntriesPaddedWithZeros) {
    // The values fill indices 179 − entries to 178, the zero padding sits in front of them, and
    // index 179 is always 0. Index 178 holds the last NAV rounded to four places. The padding
    // checks run only when fewer than 179 entries exist, as for the young fund with ageDays + 1
    // entries.
    const auto check = [](const std::vector<double>& values, std::size_t entries, double last) {
        ASSERT_EQ(values.size(), 180u);
        EXPECT_EQ(values[179], 0) << "one past the last entry";
        EXPECT_DOUBLE_EQ(values[178], last);
        if (entries < 179) {
            EXPECT_EQ(values[178 - entries], 0);
            EXPECT_NE(values[179 - entries], 0);
        }
    };
    // The answer must parse the same with or without a trailing semicolon.
    for (const bool semicolon : {false, true}) {
        const std::string answer =
            fixtures::NavHistoryAnswer(*market_, *equity_, {.trailingSemicolon = semicolon});
        check(TrendChart::ValuesOf(answer), 1000, std::round(equity_->nav * 10000) / 10000);
    }
    const std::string young = fixtures::NavHistoryAnswer(*market_, *young_);
    check(TrendChart::ValuesOf(young), static_cast<std::size_t>(young_->ageDays + 1),
          std::round(young_->nav * 10000) / 10000);
    // Without "=" the whole answer is the array.
    const TrendSeries plain = TrendChart::SeriesOf(R"([["20240101","1.5"],["20240102","2"]])");
    EXPECT_EQ(plain.values[177], 1.5);
    EXPECT_EQ(plain.values[178], 2);
    EXPECT_EQ(plain.entries, 2);
    EXPECT_EQ(plain.firstDate, "2024-01-01");
    EXPECT_EQ(plain.lastDate, "2024-01-02");
    // Empty text, HTML, a non-array, a non-literal and an empty array all give 180 zeros, 0
    // entries and empty dates.
    for (const char* failed : {"", "<html>404</html>", "var x={\"a\":1}", "var x=alert(1)", "var x=[]"}) {
        const TrendSeries series = TrendChart::SeriesOf(failed);
        EXPECT_EQ(std::count(series.values.begin(), series.values.end(), 0.0), 180) << failed;
        EXPECT_EQ(series.entries, 0) << failed;
        EXPECT_EQ(series.firstDate, "") << failed;
    }
}

// The dates under the chart are those of the first and last value drawn:
// of a long history the 179th entry from the end and the last. Dates other
// than YYYYMMDD stay as written.
TEST_F(AnalysisServicesTest, TrendDatesSpanTheValuesDrawn) {
    std::string answer = "var d=[";
    // Entries d1 to d200 all have the value 1.1. The first date drawn is entry 200 − 179 + 1 = 22,
    // so d22.
    for (int day = 1; day <= 200; ++day) {
        answer += (day > 1 ? ",[\"d" : "[\"d") + std::to_string(day) + "\",\"1.1\"]";
    }
    answer += "]";
    const TrendSeries series = TrendChart::SeriesOf(answer);
    EXPECT_EQ(series.entries, 200);
    EXPECT_EQ(series.firstDate, "d22");
    EXPECT_EQ(series.lastDate, "d200");
}

// Positions before index P − 1 are 0, and each later value is the mean of the last P values
// rounded to five places: (1 + 1 + 2) / 3 gives 1.33333. A period longer than the list, zero or
// negative gives all zeros, and an empty list gives an empty result.
TEST(MovingAverageTest, MeansOfTheLastPValuesRoundedToFivePlaces) {
    struct Case {
        std::vector<double> values;
        int period;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, 3, {0, 0, 2, 3}},
        {{1, 2, 3, 4}, 1, {1, 2, 3, 4}},
        {{1, 1, 2}, 3, {0, 0, 1.33333}},
        {{2, 2, 2, 2, 2, 2, 2}, 5, {0, 0, 0, 0, 2, 2, 2}},
        {{1, 2}, 5, {0, 0}},
        {{1, 2}, 0, {0, 0}},
        {{1, 2}, -2, {0, 0}},
        {{}, 5, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MovingAverage(c.values, c.period), c.expected) << c.period;
    }
}

// FetchStocks returns one entry per fund, even for an unknown code, and reports progress before
// each fund as (done, total). That gives (0,2) and (1,2), with no final report. Diagnoses are
// checked only for stocks not marked hongKong. In the cancelling batch the first progress report
// sets the flag, yet the request already under way still finishes and its result is kept.
TEST_F(AnalysisServicesTest, BatchesFetchFromTheServicesAndStopWhenCancelled) {
    std::vector<holdings::FundRow> funds = {{"1", equity_->code, "甲"}, {"2", "999998", "无"}};
    std::vector<std::pair<int, int>> reports;
    RequestBatch batch;
    batch.progress = [&](int done, int total, const std::string&) { reports.emplace_back(done, total); };
    const std::vector<holdings::FundStocks> stocks = holdings::FetchStocks(funds, batch);
    ASSERT_EQ(stocks.size(), 2u);
    EXPECT_GE(stocks[0].positions.size(), 5u);
    EXPECT_TRUE(stocks[1].positions.empty()) << "an unknown fund holds nothing";
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}}));

    std::vector<std::string> codes;
    for (const StockPosition& position : stocks[0].positions) {
        codes.push_back(position.code);
    }
    const holdings::DiagnosisResults diagnoses = holdings::FetchDiagnoses(codes, {});
    EXPECT_TRUE(diagnoses.fetchedAny);
    for (const std::string& code : codes) {
        const fixtures::GeneratedStock* stock = market_->FindStock(code);
        ASSERT_NE(stock, nullptr);
        if (!stock->hongKong) {
            ASSERT_EQ(diagnoses.diagnoses.count(code), 1u) << code;
            EXPECT_EQ(diagnoses.diagnoses.at(code).score,
                      std::to_string(fixtures::DiagnosisScore(*market_, *stock)));
        }
    }

    const std::map<std::string, std::string> scores =
        holdings::FetchRatingScores({std::string(fixtures::kRatingPageStockCode)}, RatingPoints{}, {});
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_FALSE(scores.begin()->second.empty());

    std::atomic<bool> cancel{false};
    RequestBatch cancelling;
    cancelling.cancel = &cancel;
    cancelling.progress = [&](int, int, const std::string&) { cancel = true; };
    EXPECT_EQ(holdings::FetchStocks(funds, cancelling).size(), 1u) << "the request under way finishes";
    cancel = false;
    EXPECT_LE(holdings::FetchDiagnoses(codes, cancelling).diagnoses.size(), 1u);
}

} // namespace
} // namespace fs
