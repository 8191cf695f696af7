#include "lists/FundList.h"
#include "lists/FundListColumns.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

namespace {

constexpr int kRows = 20000;
constexpr int kFilledColumns = 24;

// Texts shaped like a ranking row: number, code, a Chinese name, net value,
// date and the short figures of the returns, scores and momentum ratios.
std::string CellText(int row, int column) {
    switch (column) {
    case 0:
        return std::to_string(row + 1);
    case 1:
        return std::to_string(100000 + row);
    case 2:
        return "易方达蓝筹精选混合" + std::to_string(row % 100);
    case 4:
        return "2021-11-19";
    case 13:
        return std::to_string(row % 32 + 1);
    case 23:
        return "111";
    default:
        return std::to_string(row % 97) + "." + std::to_string(row % 1000);
    }
}

void FillLikeRanking(fs::FundList& list) {
    const fs::BulkChange bulk(list);
    for (int i = 0; i < kRows; ++i) {
        const int row = list.insertRow(i);
        for (int column = 0; column < kFilledColumns; ++column) {
            list.setCell(row, column, CellText(i, column));
        }
    }
}

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void BM_FillRankingList(benchmark::State& state) {
    double rowBytes = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        fs::FundList list(fs::RankingListLayout());
        FillLikeRanking(list);
        rowBytes = static_cast<double>(HeapInUse() - before);
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["rows_MB"] = rowBytes / (1024.0 * 1024.0);
    state.counters["goal_MB"] = 60;
}
BENCHMARK(BM_FillRankingList)->Unit(benchmark::kMillisecond);

// A column sort rewrites the whole order at once.
void BM_ReverseRankingList(benchmark::State& state) {
    fs::FundList list(fs::RankingListLayout());
    FillLikeRanking(list);
    std::vector<int> reversed(kRows);
    for (int i = 0; i < kRows; ++i) {
        reversed[static_cast<std::size_t>(i)] = kRows - 1 - i;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.reorder(reversed));
    }
}
BENCHMARK(BM_ReverseRankingList)->Unit(benchmark::kMillisecond);

// What a filter or the market index does: read one column of every row.
void BM_ReadOneColumn(benchmark::State& state) {
    fs::FundList list(fs::RankingListLayout());
    FillLikeRanking(list);
    const int column = fs::FundListColumns::Layout().composite;
    for (auto _ : state) {
        std::size_t total = 0;
        for (int row = 0; row < list.rowCount(); ++row) {
            total += list.cell(row, column).size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadOneColumn)->Unit(benchmark::kMicrosecond);

} // namespace
