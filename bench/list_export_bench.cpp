/*
 * Times three ways of writing one 20,000-row list to disk: an HTML table under an .xls name, an
 * .xlsx workbook, and the ranking text file. Each benchmark builds the list once, before its timed
 * loop, and writes inside a QTemporaryDir that is removed when the benchmark returns.
 */
#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "lists/ListExport.h"
#include "lists/ListWorkbook.h"
#include "lists/RankingTextFile.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <string>

namespace {

constexpr int kRows = 20000;

// Every one of the 76 columns filled, as after a profile pass: numbers,
// codes with leading zeros, Chinese names and dates.
fs::FundList MarketSizedList() {
    fs::FundList list(fs::RankingListLayout());
    // bulk lives until the function returns, so every insertRow and setCell below runs while it
    // exists.
    const fs::BulkChange bulk(list);
    for (int i = 0; i < kRows; ++i) {
        const int row = list.insertRow();
        for (int column = 0; column < list.columnCount(); ++column) {
            // Filler such as "5.3" for row 5, column 3; the lines after overwrite columns 1, 2 and
            // 4.
            list.setCell(row, column, std::to_string(i % 97) + "." + std::to_string(column));
        }
        // Row 0 gets "001000", row 19999 "0020999".
        list.setCell(row, 1, "00" + std::to_string(1000 + i));
        // The suffix i % 100 gives 100 distinct names.
        list.setCell(row, 2, "易方达蓝筹精选混合" + std::to_string(i % 100));
        list.setCell(row, 4, "2021-11-19");
    }
    return list;
}

void BM_ExportHtmlTable(benchmark::State& state) {
    const fs::FundList list = MarketSizedList();
    const QTemporaryDir dir;
    const std::string file = QDir(dir.path()).filePath(QStringLiteral("list.xls")).toStdString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fs::ExportListAsHtmlTable(list, file));
    }
}
BENCHMARK(BM_ExportHtmlTable)->Unit(benchmark::kMillisecond);

void BM_ExportWorkbook(benchmark::State& state) {
    const fs::FundList list = MarketSizedList();
    const QTemporaryDir dir;
    const std::string file = QDir(dir.path()).filePath(QStringLiteral("list.xlsx")).toStdString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fs::ExportListAsWorkbook(list, file));
    }
}
BENCHMARK(BM_ExportWorkbook)->Unit(benchmark::kMillisecond);

void BM_WriteRankingTextFile(benchmark::State& state) {
    const fs::FundList list = MarketSizedList();
    const QTemporaryDir dir;
    for (auto _ : state) {
        // The row count and folder are passed; the file name inside the folder is chosen by
        // WriteRankingTextFile.
        benchmark::DoNotOptimize(fs::WriteRankingTextFile(list, kRows, dir.path().toStdString()));
    }
}
BENCHMARK(BM_WriteRankingTextFile)->Unit(benchmark::kMillisecond);

} // namespace
