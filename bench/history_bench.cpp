// The ranking archive's costs. Goals: archiving the best funds of a
// 20,000-fund day adds at most 20% to the download (about 135 ms for the
// whole road, so under 27 ms), and its whole-market snapshot at most 10%
// of it (under 13.5 ms, at most 400 KB); the ±10% rank band of one fund
// (200 re-rankings of 20,000 funds) under 1 s on two cores; a backtest over
// 250 archived days of 20,000 funds, read from history.db, re-ranked and
// tested, under 5 s on two cores (its CPU column counts both threads).

#include "ScratchFolder.h"
#include "history/Backtest.h"
#include "history/DailyArchive.h"
#include "history/MarketSnapshot.h"
#include "history/RankArchive.h"
#include "history/RankBand.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kMarketFunds = 20000;

using fs::bench::ScratchFolder;

class Numbers {
public:
    double Percent(double range) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(state_ >> 11) * 0x1.0p-53 * 2 - 1) * range;
    }

private:
    std::uint64_t state_ = 20211121;
};

std::string Code(int k) {
    const std::string text = std::to_string(100000 + k);
    return text;
}

// Returns as the list gives them: two decimals.
float Return(Numbers& numbers, double range) {
    return static_cast<float>(std::round(numbers.Percent(range) * 100) / 100);
}

// Every record of a whole-market download in list order, as StoreMarket
// hands them over: returns with two decimals, net values with four.
std::vector<fs::MarketFundRecord> MarketRecords(int count, std::uint64_t day = 0) {
    Numbers numbers;
    for (std::uint64_t k = 0; k < day; ++k) {
        numbers.Percent(1);
    }
    const fs::RankingWeights weights = fs::DefaultRankingWeights();
    std::vector<fs::MarketFundRecord> records(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        fs::MarketFundRecord& record = records[static_cast<std::size_t>(k)];
        record.code = Code(k);
        record.netValue = 1 + std::round(numbers.Percent(0.5) * 10000) / 10000;
        record.netDate = "2026-12-11";
        const double ranges[7] = {8, 20, 40, 60, 90, 150, 300};
        for (std::size_t period = 0; period < 7; ++period) {
            record.returns[period] = Return(numbers, ranges[period]);
        }
        record.returnGiven.fill(true);
        record.rating =
            fs::FundScoring::Rate(fs::ReturnsFromNumbers(record.returns), weights.score, weights.amplitude);
        record.ratios = {1.1, 0.9, 1.02, 0.97};
    }
    return records;
}

// One whole-market day into the archive: the best 1000 rows, the weights,
// the snapshot, the transaction, the old days out.
void BM_ArchiveOneDay(benchmark::State& state) {
    const ScratchFolder folder;
    const std::vector<fs::MarketFundRecord> market = MarketRecords(kMarketFunds);
    fs::DailyArchiveSettings settings;
    settings.path = folder.File("history.db");
    settings.topCount = 1000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fs::ArchiveMarket(market, fs::DefaultRankingWeights(), settings));
    }
}
BENCHMARK(BM_ArchiveOneDay)->Unit(benchmark::kMillisecond)->UseRealTime();

// The snapshot's part of that: picked out of the records and compressed.
void BM_SnapshotOfADay(benchmark::State& state) {
    const std::vector<fs::MarketFundRecord> market = MarketRecords(kMarketFunds);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string packed = fs::PackSnapshot(fs::SnapshotOf(market, "2026-12-11"));
        bytes = packed.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["KB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_SnapshotOfADay)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RankBandOfOneFund(benchmark::State& state) {
    Numbers numbers;
    std::vector<fs::PeriodReturns> market;
    for (int k = 0; k < kMarketFunds; ++k) {
        market.push_back(fs::ReturnsFromNumbers({numbers.Percent(8), numbers.Percent(20), numbers.Percent(40),
                                                 numbers.Percent(60), numbers.Percent(90),
                                                 numbers.Percent(150), numbers.Percent(300)}));
    }
    const fs::ScoringWeights score = fs::WeightsFromTexts(fs::kDefaultScoreWeightTexts);
    const fs::ScoringWeights amplitude = fs::WeightsFromTexts(fs::kDefaultAmplitudeWeightTexts);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            fs::ComputeRankBand(market, 1234, score, amplitude, fs::BandSeed("2026-12-11")));
    }
}
BENCHMARK(BM_RankBandOfOneFund)->Unit(benchmark::kMillisecond)->UseRealTime();

// 250 archived days of 20,000 funds: read from the file, every day
// re-ranked with the tested and the default weights, and tested.
void BM_BacktestOf250Days(benchmark::State& state) {
    const ScratchFolder folder;
    {
        fs::RankArchive archive;
        archive.Open(folder.File("history.db"));
        for (int day = 0; day < 250; ++day) {
            const std::string date = "2026-" + std::to_string(10 + day / 28 % 3) + "-" +
                                     std::to_string(10 + day % 28) + "/" + std::to_string(day);
            std::vector<fs::MarketFundRecord> market =
                MarketRecords(kMarketFunds, static_cast<std::uint64_t>(day));
            for (fs::MarketFundRecord& record : market) {
                record.netDate = date;
            }
            fs::ArchiveDay record;
            record.day = date;
            record.datedFunds = kMarketFunds;
            record.snapshot = fs::PackSnapshot(fs::SnapshotOf(market, date));
            archive.Record(record, 365);
        }
    }
    fs::BacktestOptions options;
    options.tested.score.values[4] = 3; // other weights than the defaults: both rankings are made
    for (auto _ : state) {
        fs::RankArchive archive;
        archive.Open(folder.File("history.db"));
        const fs::BacktestResult result = fs::RunBacktest(archive.Snapshots(), options);
        if (result.testDays != 245) {
            state.SkipWithError("not every day was tested");
            break;
        }
        benchmark::DoNotOptimize(result.strategies.front().meanExcess);
    }
}
BENCHMARK(BM_BacktestOf250Days)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime() // both threads
    ->Iterations(2);

} // namespace
