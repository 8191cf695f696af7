// Both profile passes over 300 rows of the ranking against the local fixture
// server, the requests one after another on kept-open connections. Goal:
// under 3 s of CPU time for the whole run (the client's thread; the server
// runs on its own threads). The counters show how many requests went out and
// on how many connections: one per host means each request costs one round
// trip, not two, against services far away.

#include "fixtures/FixtureServer.h"
#include "fixtures/FixtureText.h"
#include "fixtures/MarketGenerator.h"
#include "fixtures/ServiceFixtures.h"
#include "fund/FundScoring.h"
#include "fund/profile/FundProfile.h"
#include "fund/profile/ServiceReader.h"
#include "lists/FundListColumns.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <set>

namespace {

constexpr int kRows = 300;

struct Setup {
    std::shared_ptr<const fs::fixtures::Market> market =
        std::make_shared<const fs::fixtures::Market>(fs::fixtures::GenerateMarket(
            {.fundCount = 400,
             .seed = 3,
             .clock = fs::fixtures::FixtureClock{
                 fs::fixtures::Day{std::chrono::year{2024} / std::chrono::March / 13}, 14 * 60}}));
    fs::fixtures::ServiceFixtures services{market};
    fs::fixtures::FixtureServer server;
    std::vector<fs::ProfileRow> rows;
    fs::ProfileServices addresses;

    Setup() {
        services.Register(server);
        fs::FundListColumns::Initialise();
        fs::FundScoring::SetWeights(fs::WeightsFromTexts(fs::kDefaultScoreWeightTexts),
                                    fs::WeightsFromTexts(fs::kDefaultAmplitudeWeightTexts));
        addresses = {server.BaseUrl(), server.BaseUrl(), server.BaseUrl(), server.BaseUrl()};
        for (const fs::fixtures::GeneratedFund& fund : market->Funds()) {
            if (!fund.MoneyLike() && static_cast<int>(rows.size()) < kRows) {
                rows.push_back({static_cast<int>(rows.size()), fund.code, fs::fixtures::Fixed(fund.nav, 4),
                                fs::fixtures::IsoDate(fund.navDate), fs::fixtures::Fixed(fund.dayChange, 2)});
            }
        }
    }
};

void BothPasses(benchmark::State& state) {
    static Setup setup;
    int rowsFilled = 0;
    for (auto _ : state) {
        setup.server.ClearRequests();
        fs::ServiceReader reader;
        fs::ProfileMonitor monitor;
        monitor.rowDone = [&rowsFilled](const fs::ProfileRowUpdate&) { ++rowsFilled; };
        const auto prediction =
            fs::FundProfile::PredictionPass(setup.rows, {}, setup.addresses, reader, monitor);
        const auto extended = fs::FundProfile::ExtendedPass(setup.rows, setup.addresses, reader, monitor);
        benchmark::DoNotOptimize(prediction.estimates);
        benchmark::DoNotOptimize(extended.rowsDone);
    }
    std::set<int> connections;
    const std::vector<fs::fixtures::RecordedRequest> requests = setup.server.Requests();
    for (const fs::fixtures::RecordedRequest& request : requests) {
        connections.insert(request.connection);
    }
    state.counters["requests"] = static_cast<double>(requests.size());
    state.counters["connections"] = static_cast<double>(connections.size());
    state.counters["rows"] = static_cast<double>(rowsFilled) / static_cast<double>(state.iterations());
}
BENCHMARK(BothPasses)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same passes over 20 rows against services 50 ms away: the wall time
// per request (counter ms_per_request) stays near one 50 ms wait when the
// connections are reused, instead of a connect plus an answer.
void BothPassesFarAway(benchmark::State& state) {
    static Setup setup;
    constexpr std::chrono::milliseconds kLatency{50};
    const std::vector<fs::ProfileRow> rows(setup.rows.begin(), setup.rows.begin() + 20);
    setup.server.SetLatency(kLatency);
    std::size_t requests = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        setup.server.ClearRequests();
        fs::ServiceReader reader;
        const auto prediction = fs::FundProfile::PredictionPass(rows, {}, setup.addresses, reader, {});
        const auto extended = fs::FundProfile::ExtendedPass(rows, setup.addresses, reader, {});
        benchmark::DoNotOptimize(prediction.estimates);
        benchmark::DoNotOptimize(extended.rowsDone);
        requests += setup.server.RequestCount();
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
    setup.server.SetLatency({});
    state.counters["requests"] = static_cast<double>(requests) / static_cast<double>(state.iterations());
    state.counters["ms_per_request"] = elapsed.count() / static_cast<double>(requests);
}
BENCHMARK(BothPassesFarAway)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
