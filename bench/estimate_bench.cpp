// The holdings estimate of 300 funds whose holdings are cached:
//  - BM_EstimateOwnWork: the estimate's own work once the answers are in:
//    parse the quote answers, join them with the holdings, compute both
//    estimates and write the ledger. Goal: under 50 ms.
//  - BM_EstimateRoundAt50ms: the whole round against the fixture server with
//    every answer 50 ms late, on a ledger that already holds 60 closed days
//    of both methods (the track records a user's ledger has after a few
//    months). Goal: the whole run, server-time request included, within
//    1.2 × quote requests × 50 ms; printed as a line of its own.
//  - BM_CloseLedger20000: closing 300 open ledger rows from the 20,000 funds
//    a download has just rated, as every download does. Goal: under 5 % of
//    the download's time (download_process_bench.py).
#include "ScratchFolder.h"
#include "estimate/EstimateLedger.h"
#include "estimate/FundEstimates.h"
#include "estimate/QuoteAnswer.h"
#include "estimate/QuoteSymbols.h"
#include "fixtures/FundDetails.h"
#include "fixtures/MarketGenerator.h"
#include "fixtures/ServiceFixtures.h"
#include "fixtures/ServiceServers.h"
#include "fixtures/StockQuoteAnswer.h"
#include "fund/FundTable.h"
#include "fund/MarketFundRecord.h"
#include "platform/DataDirectory.h"
#include "platform/TableStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace fs;
using namespace fs::estimate;

using fs::bench::ScratchFolder;

// At most this many equity funds are estimated, and BM_CloseLedger20000 opens this many ledger
// rows.
constexpr int kFunds = 300;

// A fixed fund count, seed and day, so every benchmark builds the same market.
fixtures::Market BenchMarket() {
    fixtures::MarketOptions options;
    options.fundCount = 1200;
    options.seed = 5;
    return fixtures::GenerateMarketOfDay(options,
                                         fixtures::Day{std::chrono::year{2026} / std::chrono::March / 10});
}

// Keeps the first 300 funds in market order whose type key is gpx or hhx, or fewer if the market
// has fewer. The pointers refer into market.Funds(), so the market must outlive the vector.
std::vector<const fixtures::GeneratedFund*> EquityFunds(const fixtures::Market& market) {
    std::vector<const fixtures::GeneratedFund*> funds;
    for (const fixtures::GeneratedFund& fund : market.Funds()) {
        if ((fund.typeKey == "gpx" || fund.typeKey == "hhx") && static_cast<int>(funds.size()) < kFunds) {
            funds.push_back(&fund);
        }
    }
    return funds;
}

// Fills the ledger's holdings cache of the funds as the fixtures report them.
void CacheHoldings(const fixtures::Market& market, const std::vector<const fixtures::GeneratedFund*>& funds,
                   EstimateLedger& ledger, const std::string& day) {
    for (const fixtures::GeneratedFund* fund : funds) {
        const fixtures::FundDetails details = fixtures::DescribeFund(market, *fund);
        CachedHoldings cached;
        cached.report.reportDate = fixtures::IsoDate(details.holdingsDate);
        for (const fixtures::FundHolding& holding : details.stocks) {
            cached.report.holdings.push_back({holding.code, QuoteSymbolOf(holding.code), holding.weight});
        }
        // A fixed stock position of 80 for every fund; BM_EstimateOwnWork passes it on to
        // EstimateFromHoldings.
        cached.stockPosition = 80;
        cached.fetchedDay = day;
        ledger.StoreHoldings(fund->code, cached);
    }
}

void BM_EstimateOwnWork(benchmark::State& state) {
    const fixtures::Market market = BenchMarket();
    const std::vector<const fixtures::GeneratedFund*> funds = EquityFunds(market);
    ScratchFolder folder;
    EstimateLedger ledger;
    ledger.Open(folder.File("history.db"));
    CacheHoldings(market, funds, ledger, "2026-03-11");
    std::vector<CachedHoldings> holdings;
    // The set starts with the default index so its quote is fetched with the stocks. It drops
    // symbols held by several funds and keeps them sorted.
    std::set<std::string> symbols{std::string(kDefaultEstimateIndex)};
    for (const fixtures::GeneratedFund* fund : funds) {
        // Dereferenced without a check: CacheHoldings has just stored every one of these funds.
        holdings.push_back(*ledger.Holdings(fund->code));
        for (const Holding& holding : holdings.back().report.holdings) {
            symbols.insert(holding.symbol);
        }
    }
    const std::vector<std::string> all(symbols.begin(), symbols.end());
    std::vector<std::pair<std::vector<std::string>, std::string>> answers;
    // Splits the sorted symbols into consecutive parts of kSymbolsPerRequest, with the last part
    // possibly shorter. Were the size 100, 250 symbols would give parts of 100, 100 and 50.
    for (std::size_t start = 0; start < all.size(); start += kSymbolsPerRequest) {
        std::vector<std::string> part(
            all.begin() + static_cast<std::ptrdiff_t>(start),
            all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), start + kSymbolsPerRequest)));
        // Each part fits one request, so only the first path is used, and the fixture answers it
        // once, outside timing.
        const std::string path = QuoteRequestPaths(part).front();
        answers.emplace_back(std::move(part), fixtures::StockQuoteAnswer(market, path));
    }
    for (auto _ : state) {
        QuoteOutcomes quotes;
        for (const auto& [asked, answer] : answers) {
            for (auto& [symbol, outcome] : ParseQuoteAnswer(answer, asked)) {
                // The parts are disjoint, so no symbol is written twice. The merged map is what
                // each estimate looks its quotes up in.
                quotes[symbol] = std::move(outcome);
            }
        }
        std::vector<LedgerRow> rows;
        for (std::size_t k = 0; k < funds.size(); ++k) {
            const HoldingsEstimate estimate = EstimateFromHoldings(
                holdings[k].report, holdings[k].stockPosition, quotes, std::string(kDefaultEstimateIndex));
            // Only estimates that were produced become rows, so a fund contributes zero, one or
            // two rows.
            if (estimate.scaled) {
                rows.push_back({"2026-03-11", funds[k]->code, EstimateMethod::Scaled, *estimate.scaled,
                                estimate.coverage, "2026-03-11 15:30:00", std::nullopt});
            }
            if (estimate.index) {
                rows.push_back({"2026-03-11", funds[k]->code, EstimateMethod::Index, *estimate.index,
                                estimate.coverage, "2026-03-11 15:30:00", std::nullopt});
            }
        }
        // Every iteration records the same day's rows into the same ledger again.
        benchmark::DoNotOptimize(ledger.Record(rows, 365));
    }
    state.counters["symbols"] = static_cast<double>(all.size());
}
BENCHMARK(BM_EstimateOwnWork)->Unit(benchmark::kMillisecond);

// The closed rows of `days` trading days before the session day, both
// methods of every fund, as a ledger has them after a few months of use.
void FillTrackRecords(const std::vector<const fixtures::GeneratedFund*>& funds, fixtures::Day session,
                      int days, EstimateLedger& ledger) {
    // Walks from the oldest day (back = days) to the newest (back = 1), recording both methods and
    // then closing them. For back = 45, the estimate is 0.45 and the published change is 0.30.
    for (int back = days; back >= 1; --back) {
        const std::string day = fixtures::IsoDate(fixtures::TradingDaysBefore(session, back));
        std::vector<LedgerRow> rows;
        for (const fixtures::GeneratedFund* fund : funds) {
            for (const EstimateMethod method : {EstimateMethod::Scaled, EstimateMethod::Index}) {
                rows.push_back(
                    {day, fund->code, method, 0.01 * (back % 50), 70.0, day + " 14:30:00", std::nullopt});
            }
        }
        ledger.Record(rows, 365);
        // The callback ignores the code, so every open row of the day closes against the same
        // published change.
        ledger.Close([&](const std::string&) {
            return std::optional<PublishedChange>({day, 0.02 * (back % 30)});
        });
    }
}

void BM_EstimateRoundAt50ms(benchmark::State& state) {
    // Held by shared pointer because ServiceFixtures is given the market.
    auto market = std::make_shared<const fixtures::Market>(BenchMarket());
    const std::vector<const fixtures::GeneratedFund*> funds = EquityFunds(*market);
    ScratchFolder folder;
    SetDataDirectoryOverride(folder.Path());
    fixtures::ServiceFixtures services(market);
    fixtures::ServiceServers servers(services, fixtures::ServicePorts::Shared, 0);
    servers.WriteSettingsFile(folder.File("peizhi.ini"));
    {
        EstimateLedger ledger;
        ledger.Open(folder.File("history.db"));
        CacheHoldings(*market, funds, ledger, fixtures::IsoDate(market->SessionDay()));
        FillTrackRecords(funds, market->SessionDay(), 60, ledger);
    }
    // Latency is applied only now, after the ledger and settings are prepared.
    servers.SetLatency(std::chrono::milliseconds(50));
    EstimateRequest request = DefaultEstimateRequest(365);
    request.choice = MethodChoice::Scaled;
    for (const fixtures::GeneratedFund* fund : funds) {
        request.codes.push_back(fund->code);
    }
    int quoteRequests = 0;
    double slowestMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const EstimateRound round = RunEstimates(request);
        // Keeps the slowest of the runs rather than their average, since the goal is a bound on
        // every run.
        slowestMs = std::max(
            slowestMs,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        quoteRequests = round.quoteRequests;
    }
    // For example, 10 quote requests give a budget of 1.2 × 10 × 50 = 600 ms. The count comes from
    // the last run.
    const double budgetMs = 1.2 * quoteRequests * 50;
    state.counters["quote_requests"] = quoteRequests;
    state.counters["budget_ms"] = budgetMs;
    std::printf("estimate round at 50 ms: slowest run %.0f ms, %d quote requests, budget %.0f ms\n",
                slowestMs, quoteRequests, budgetMs);
    SetDataDirectoryOverride("");
}
BENCHMARK(BM_EstimateRoundAt50ms)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CloseLedger20000(benchmark::State& state) {
    ScratchFolder folder;
    // Codes run from 100000 to 119999. The day change cycles through −1.50 to 1.49 as k mod 300
    // goes from 0 to 299.
    std::vector<MarketFundRecord> funds(20000);
    for (int k = 0; k < 20000; ++k) {
        funds[static_cast<std::size_t>(k)].code = std::to_string(100000 + k);
        funds[static_cast<std::size_t>(k)].dayChange = 0.01 * (k % 300 - 150);
        funds[static_cast<std::size_t>(k)].dayChangeGiven = true;
        funds[static_cast<std::size_t>(k)].netDate = "2026-03-11";
    }
    const std::string ledgerPath = folder.File("history.db");
    for (auto _ : state) {
        // Untimed: each iteration records the 300 open rows afresh, so every timed close starts
        // from the same rows. The ledger is destroyed before CloseLedgerFromDownload opens the
        // path itself.
        state.PauseTiming();
        {
            EstimateLedger ledger;
            ledger.Open(ledgerPath);
            std::vector<LedgerRow> rows;
            for (int k = 0; k < kFunds; ++k) {
                // The codes step by 61 from 100000 up to 100000 + 299 × 61 = 118239, so each open
                // row has a matching record among the 20,000.
                rows.push_back({"2026-03-11", std::to_string(100000 + k * 61), EstimateMethod::Scaled, 0.5,
                                60.0, "2026-03-11 15:00:00", std::nullopt});
            }
            ledger.Record(rows, 365);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(CloseLedgerFromDownload(funds, ledgerPath));
    }
}
BENCHMARK(BM_CloseLedger20000)->Unit(benchmark::kMillisecond);

} // namespace
