// The table store on the download's road: 20,000 funds written field by
// field and sorted into the ranked file, then read back as the ranking does.

#include "ScratchFolder.h"
#include "fund/FundTable.h"
#include "platform/TableFile.h"
#include "platform/TableRecords.h"
#include "platform/TableStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kFunds = 20000;

using fs::bench::ScratchFolder;

void WriteDownload(fs::TableStore& store) {
    store.Clear();
    for (int i = 0; i < kFunds; ++i) {
        store.AppendBlank();
        store.WriteField(fs::FundTable::Code, std::to_string(100000 + i));
        store.WriteField(fs::FundTable::Name, "易方达蓝筹精选混合型证券投资基金");
        for (int field = fs::FundTable::NetValue; field <= fs::FundTable::SinceInception; ++field) {
            store.WriteField(field, (i % 997) * 0.0137 * field);
        }
        store.WriteField(fs::FundTable::NetDate, "2026-12-11");
        store.WriteField(fs::FundTable::Score, static_cast<double>(i % 211));
        store.WriteField(fs::FundTable::Amplitude, static_cast<double>(i % 37));
        store.WriteField(fs::FundTable::Composite, static_cast<double>(i % 211 - i % 37));
        store.WriteField(fs::FundTable::Grade, static_cast<double>(1 + i % 32));
        for (int field = fs::FundTable::BreakMonth; field <= fs::FundTable::BreakYear; ++field) {
            store.WriteField(field, 0.001 * (i % 3001));
        }
    }
}

// Clear, 20,000 appends with 20 writes each, and the sort into the ranked
// file (which also saves the download file).
void BM_DownloadAndSort(benchmark::State& state) {
    const ScratchFolder folder;
    fs::TableStore store;
    fs::FundTable::Open(store, folder.File("jijindata.edb"));
    for (auto _ : state) {
        WriteDownload(store);
        if (!store.SortInto(folder.File("paixudata.edb"), fs::FundTable::CompositeFieldName, false)) {
            state.SkipWithError("sort failed");
        }
    }
}
BENCHMARK(BM_DownloadAndSort)->Unit(benchmark::kMillisecond);

// One table file of 20,000 funds written beside its name and synced, as each
// of the download's writer threads does; the records are in memory already.
void BM_WriteTableFile(benchmark::State& state) {
    const ScratchFolder folder;
    fs::TableStore store;
    fs::FundTable::Open(store, folder.File("jijindata.edb"));
    WriteDownload(store);
    store.Flush();
    fs::TableRecords records(fs::FundTable::Layout());
    fs::LoadTableFile(folder.File("jijindata.edb"), fs::FundTable::Layout(), records);
    for (auto _ : state) {
        const std::string written =
            fs::WriteTableFileBeside(folder.File("paixudata.edb"), fs::FundTable::Layout(), records);
        if (written.empty()) {
            state.SkipWithError("write failed");
        }
        fs::DiscardTableFile(written);
    }
}
BENCHMARK(BM_WriteTableFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writes a ranked file of 20,000 funds into `folder`.
std::string RankedFile(const ScratchFolder& folder) {
    fs::TableStore store;
    fs::FundTable::Open(store, folder.File("jijindata.edb"));
    WriteDownload(store);
    store.SortInto(folder.File("paixudata.edb"), fs::FundTable::CompositeFieldName, false);
    return folder.File("paixudata.edb");
}

// Opening the ranked file of 20,000 funds, as at start-up.
void BM_OpenRanked(benchmark::State& state) {
    const ScratchFolder folder;
    const std::string ranked = RankedFile(folder);
    for (auto _ : state) {
        fs::TableStore store;
        fs::FundTable::Open(store, ranked);
        benchmark::DoNotOptimize(store.RecordCount());
    }
}
BENCHMARK(BM_OpenRanked)->Unit(benchmark::kMillisecond);

// Reading the 16 fields the ranking list shows from every record: as numbers,
// and as the texts the list cells get (number-to-text included).
void BM_ReadRankingFields(benchmark::State& state) {
    const ScratchFolder folder;
    fs::TableStore store;
    fs::FundTable::Open(store, RankedFile(folder));
    const int shown[] = {1, 2, 3, 16, 4, 5, 6, 7, 9, 10, 14, 15, 17, 18, 19, 20};
    const bool asText = state.range(0) != 0;
    for (auto _ : state) {
        double sum = 0;
        std::size_t characters = 0;
        for (store.GoFirst(); store.RecordNumber() != 0; store.Skip()) {
            for (const int field : shown) {
                if (asText) {
                    characters += store.ReadText(field).size();
                } else {
                    sum += store.ReadNumber(field);
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_ReadRankingFields)->ArgName("text")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
