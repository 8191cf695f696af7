/*
 * Times finding share-class families over a generated market of 20,000 funds. The market is
 * generated once, with a fixed seed, so every run sees the same funds; each fund's code, name and
 * company are copied into the input before timing, so only Find is measured.
 */
#include "fixtures/MarketGenerator.h"
#include "ranking/ShareClassFamilies.h"

#include <benchmark/benchmark.h>

#include <vector>

// The share-class families are found once per download, over the whole
// market: for 20,000 funds that must stay under 50 ms.
namespace {

constexpr int kFunds = 20000;

const fs::fixtures::Market& FixtureMarket() {
    // The lambda runs once, on first call, to build the static market.
    static const fs::fixtures::Market market = [] {
        fs::fixtures::MarketOptions options;
        options.fundCount = kFunds;
        options.seed = 7;
        options.clock = fs::fixtures::ClockOfDataDay(fs::fixtures::kEvolutionOrigin);
        return fs::fixtures::GenerateMarket(options);
    }();
    return market;
}

void BM_FindShareClassFamilies(benchmark::State& state) {
    std::vector<fs::ShareClassFund> funds;
    for (const fs::fixtures::GeneratedFund* fund : FixtureMarket().FundsOfType("all")) {
        funds.push_back(fs::ShareClassFund{fund->code, fund->name, fund->companyName});
    }
    int families = 0;
    for (auto _ : state) {
        const fs::ShareClassFamilies found = fs::ShareClassFamilies::Find(funds);
        // Kept from the last iteration for the families counter.
        families = found.FamilyCount();
        benchmark::DoNotOptimize(families);
    }
    state.counters["funds"] = static_cast<double>(funds.size());
    state.counters["families"] = families;
}
BENCHMARK(BM_FindShareClassFamilies)->Unit(benchmark::kMillisecond);

} // namespace
