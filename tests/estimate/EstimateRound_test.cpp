/*
 * Runs whole estimate rounds against a local fixture server that serves a generated market, with
 * the real-time estimate endpoint answering not found. It checks which requests go out, in how
 * many batches, on which connection, and what the round records. SetUp points the data directory
 * at a temporary home and writes a settings file aimed at the server. It then picks the first ten
 * funds of type gpx or hhx and caches their current holdings in the ledger. Each test calls
 * RunEstimates and inspects the server's recorded requests.
 */
#include "estimate/EstimateLedger.h"
#include "estimate/FundEstimates.h"
#include "estimate/QuoteSymbols.h"
#include "fixtures/FundDetails.h"
#include "fixtures/MarketGenerator.h"
#include "fixtures/ServiceFixtures.h"
#include "platform/DataDirectory.h"
#include "platform/ServiceAddresses.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>

namespace fs::estimate {
namespace {

using fixtures::FixtureEndpoint;

// A round on the fixture market of 2026-03-10 (the clock service says so,
// whatever the machine's date) with the estimate service withdrawn, as it
// is since 2026, and ten equity funds whose holdings are cached.
class EstimateRoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Running());
        // The override must be set before DataFilePath is used below, so that the settings file
        // and history.db land in the temporary home.
        SetDataDirectoryOverride(home_.path());
        fixtures::MarketOptions options;
        // A fixed seed gives the same market each run. Among its 200 funds there must be ten of
        // the chosen types, which the assertion after the selection loop checks.
        options.fundCount = 200;
        options.seed = 3;
        market_ = std::make_shared<const fixtures::Market>(fixtures::GenerateMarketOfDay(
            options, fixtures::Day{std::chrono::year{2026} / std::chrono::March / 10}));
        services_ = std::make_unique<fixtures::ServiceFixtures>(market_);
        // The real-time estimate endpoint answers not found, so the round has to estimate from
        // holdings and quotes.
        services_->SetShape(FixtureEndpoint::RealTimeEstimate, fixtures::AnswerShape::NotFound);
        services_->Register(server_);
        ASSERT_TRUE(fixtures::ServiceFixtures::WriteSettingsFile(DataFilePath(kSettingsFileName), server_));
        for (const fixtures::GeneratedFund& fund : market_->Funds()) {
            if ((fund.typeKey == "gpx" || fund.typeKey == "hhx") && funds_.size() < 10) {
                funds_.push_back(&fund);
            }
        }
        ASSERT_EQ(funds_.size(), 10u);
        // The fixture's ledger opens the same history.db that the round uses; its return value is
        // not checked here.
        ledger_.Open(DataFilePath("history.db"));
        for (const fixtures::GeneratedFund* fund : funds_) {
            ASSERT_TRUE(ledger_.StoreHoldings(fund->code,
                                              AsReported(*fund, fixtures::IsoDate(market_->SessionDay()))));
        }
    }
    void TearDown() override { SetDataDirectoryOverride(""); }

    // Mirrors what the holdings service would report for a fund. The report date and stocks come
    // from DescribeFund, each stock gets its quote symbol, and the stock position is fixed at 80.
    CachedHoldings AsReported(const fixtures::GeneratedFund& fund, const std::string& fetchedDay) const {
        const fixtures::FundDetails details = fixtures::DescribeFund(*market_, fund);
        CachedHoldings cached;
        cached.report.reportDate = fixtures::IsoDate(details.holdingsDate);
        for (const fixtures::FundHolding& holding : details.stocks) {
            cached.report.holdings.push_back({holding.code, QuoteSymbolOf(holding.code), holding.weight});
        }
        cached.stockPosition = 80;
        cached.fetchedDay = fetchedDay;
        return cached;
    }

    EstimateRequest Request() const {
        // Starts from the default request built with 365 and adds the ten chosen codes in fixture
        // order.
        EstimateRequest request = DefaultEstimateRequest(365);
        for (const fixtures::GeneratedFund* fund : funds_) {
            request.codes.push_back(fund->code);
        }
        return request;
    }

    // Filters the server's recorded requests by path prefix: "/q=" for quotes, "/js/" for the
    // withdrawn estimate service and "/web/fund/stockAndBond/" for holdings.
    std::vector<fixtures::RecordedRequest> RequestsUnder(std::string_view prefix) const {
        std::vector<fixtures::RecordedRequest> found;
        for (const fixtures::RecordedRequest& request : server_.Requests()) {
            if (request.path.starts_with(prefix)) {
                found.push_back(request);
            }
        }
        return found;
    }

    test::TempDir home_;
    fixtures::FixtureServer server_;
    std::shared_ptr<const fixtures::Market> market_;
    std::unique_ptr<fixtures::ServiceFixtures> services_;
    std::vector<const fixtures::GeneratedFund*> funds_;
    EstimateLedger ledger_;
};

TEST_F(EstimateRoundTest, CachedHoldingsTakeOneBatchOfQuotesOnOneConnection) {
    // The expected symbols are the default index plus every cached holding symbol, with duplicates
    // removed by the set.
    std::set<std::string> symbols{std::string(kDefaultEstimateIndex)};
    for (const fixtures::GeneratedFund* fund : funds_) {
        const std::optional<CachedHoldings> cached = ledger_.Holdings(fund->code);
        ASSERT_TRUE(cached.has_value());
        for (const Holding& holding : cached->report.holdings) {
            symbols.insert(holding.symbol);
        }
    }
    const EstimateRound round = RunEstimates(Request());

    EXPECT_EQ(round.day, fixtures::IsoDate(market_->SessionDay()));
    // Ceiling division: for example, 61 symbols at 60 per request give (61 + 59) / 60 = 2 batches.
    const int batches = static_cast<int>((symbols.size() + kSymbolsPerRequest - 1) / kSymbolsPerRequest);
    EXPECT_EQ(round.quoteRequests, batches);
    const std::vector<fixtures::RecordedRequest> quotes = RequestsUnder("/q=");
    ASSERT_EQ(static_cast<int>(quotes.size()), batches);
    for (const fixtures::RecordedRequest& quote : quotes) {
        // Every quote batch must reuse the connection of the first one.
        EXPECT_EQ(quote.connection, quotes.front().connection);
    }
    // The withdrawn service is given up after a few answers, not asked for every fund.
    EXPECT_EQ(RequestsUnder("/js/").size(), 3u);
    // No holdings request goes out, because every cached report is current.
    EXPECT_TRUE(RequestsUnder("/web/fund/stockAndBond/").empty());
    for (const FundEstimate& fund : round.funds) {
        EXPECT_TRUE(fund.change.has_value()) << fund.code << " " << fund.reason;
        EXPECT_EQ(fund.source, EstimateMethod::Scaled) << fund.code;
    }
    EXPECT_TRUE(round.ledgerWritten);
}

// The quotes go out before the clock service has said which day it is;
// a cached report that day makes stale is still fetched anew, and only the
// symbols its new holdings add are asked then.
TEST_F(EstimateRoundTest, AReportTheServicesDayMakesStaleIsFetchedAfterTheEarlyQuotes) {
    // The first fund gets a cached 2025 report holding only 600000, fetched long before the
    // session day.
    const fixtures::GeneratedFund& stale = *funds_.front();
    CachedHoldings old;
    old.report.reportDate = "2025-06-30";
    old.report.holdings = {{"600000", QuoteSymbolOf("600000"), 5.0}};
    old.fetchedDay = "2025-08-01";
    ASSERT_TRUE(ledger_.StoreHoldings(stale.code, old));

    EstimateRequest request = Request();
    request.choice = MethodChoice::Scaled;
    const EstimateRound round = RunEstimates(request);

    // Exactly one holdings request goes out, for the stale fund alone.
    EXPECT_EQ(RequestsUnder("/web/fund/stockAndBond/" + stale.code).size(), 1u);
    const CachedHoldings fresh = AsReported(stale, round.day);
    EXPECT_EQ(ledger_.Holdings(stale.code)->report.reportDate, fresh.report.reportDate);
    ASSERT_TRUE(round.funds.front().change.has_value()) << round.funds.front().reason;
    // A positive coverage shows the fund's new holdings were quoted.
    EXPECT_GT(*round.funds.front().coverage, 0);
    std::set<std::string> asked;
    for (const fixtures::RecordedRequest& quote : RequestsUnder("/q=")) {
        // Strips "/q=" and splits the rest on commas. When no comma remains, find returns npos and
        // min clamps the end to the string's size. Every symbol must be new across all quote
        // requests.
        const std::string symbols = quote.path.substr(3);
        for (std::size_t start = 0; start < symbols.size();) {
            const std::size_t end = std::min(symbols.find(',', start), symbols.size());
            EXPECT_TRUE(asked.insert(symbols.substr(start, end - start)).second)
                << symbols.substr(start, end - start) << " asked twice";
            start = end + 1;
        }
    }
    // Symbols are requested with an "s_" prefix, so the fresh report's first holding must be among
    // those asked.
    EXPECT_TRUE(asked.contains("s_" + fresh.report.holdings.front().symbol));
}

} // namespace
} // namespace fs::estimate
