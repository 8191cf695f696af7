// The ranking archive's costs. Goals: archiving the best funds of a
// 20,000-fund day adds at most 20% to the download (about 135 ms for the
// whole road, so under 27 ms); the ±10% rank band of one fund (200
// re-rankings of 20,000 funds) under 1 s on two cores; a backtest over 250
// archived days of 1000 funds, read from history.db, under 2 s.

#include "history/Backtest.h"
#include "history/DailyArchive.h"
#include "history/RankArchive.h"
#include "history/RankBand.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kMarketFunds = 20000;

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "history-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string(".");
    }
    ~ScratchFolder() {
        std::error_code error;
        if (path_ != ".") {
            std::filesystem::remove_all(path_, error);
        }
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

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

// The best records of a download, as StoreMarket hands them over.
std::vector<fs::MarketFundRecord> BestRecords(int count) {
    Numbers numbers;
    std::vector<fs::MarketFundRecord> records(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        fs::MarketFundRecord& record = records[static_cast<std::size_t>(k)];
        record.code = Code(k);
        record.netValue = 1 + numbers.Percent(0.5);
        record.netDate = "2026-12-11";
        record.rating = {900 - k / 30, 60, 840 - k / 30, 5};
        record.ratios = {1.1, 0.9, 1.02, 0.97};
    }
    return records;
}

// One day into the archive: the rows, the transaction, the old days out.
void BM_ArchiveOneDay(benchmark::State& state) {
    const ScratchFolder folder;
    const std::vector<fs::MarketFundRecord> best = BestRecords(static_cast<int>(state.range(0)));
    fs::DailyArchiveSettings settings;
    settings.path = folder.File("history.db");
    settings.topCount = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(fs::ArchiveRanking(best, settings));
    }
}
BENCHMARK(BM_ArchiveOneDay)->Arg(1000)->Arg(kMarketFunds)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// 250 archived days of 1000 funds: read from the file and tested.
void BM_BacktestOf250Days(benchmark::State& state) {
    const ScratchFolder folder;
    {
        fs::RankArchive archive;
        archive.Open(folder.File("history.db"));
        Numbers numbers;
        for (int day = 0; day < 250; ++day) {
            const std::string date = "2026-" + std::to_string(10 + day / 28 % 3) + "-" +
                                     std::to_string(10 + day % 28) + "/" + std::to_string(day);
            std::vector<fs::ArchivedFund> funds(1000);
            for (int k = 0; k < 1000; ++k) {
                // The same 1000 funds every day, in another order: every
                // day's top funds are still there when they are sold.
                funds[static_cast<std::size_t>(k)].code = Code((k * 7 + day * 13) % 1000);
                funds[static_cast<std::size_t>(k)].rank = k + 1;
                funds[static_cast<std::size_t>(k)].netValue = 1 + numbers.Percent(0.3);
                funds[static_cast<std::size_t>(k)].netDate = date;
            }
            archive.RecordDay(date, funds, 365);
        }
    }
    for (auto _ : state) {
        fs::RankArchive archive;
        archive.Open(folder.File("history.db"));
        const fs::BacktestResult result = fs::RunBacktest(archive.NetValuesByDay(), 20, 5);
        if (result.days.size() != 245) {
            state.SkipWithError("not every day was tested");
            break;
        }
        benchmark::DoNotOptimize(result.meanExcess);
    }
}
BENCHMARK(BM_BacktestOf250Days)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
