/*
 * Times the ranking's work on 20,000 funds: filling the ranking list from a table store, sorting
 * it by a number or a text column, and filtering it with every range criterion. One RankedTable,
 * built on first use and kept for the process, feeds all of them; FilledList derives a fresh list
 * from it and adds the profile columns, so a benchmark that reorders its list never changes
 * another's input.
 */
#include "fund/FundTable.h"
#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "platform/TableStore.h"
#include "ranking/ColumnSort.h"
#include "ranking/FundFilter.h"
#include "ranking/RankingFill.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 20000;

// A ranked table of 20,000 funds shaped like a real download: best first,
// figures with a few decimals, now and then a ratio without a value.
class RankedTable {
public:
    RankedTable() {
        fs::FundListColumns::Initialise();
        // The store file lives in the temporary folder and is written once; every benchmark reads
        // this same store.
        store_.Open(dir_.filePath(QStringLiteral("paixudata.edb")).toStdString(), fs::FundTable::Layout());
        for (int i = 0; i < kRows; ++i) {
            // The writes that follow name only a field, so they go to the record this appends.
            store_.AppendBlank();
            store_.WriteField(fs::FundTable::Code, std::to_string(100000 + i));
            store_.WriteField(fs::FundTable::Name, "易方达蓝筹精选混合" + std::to_string(i % 100));
            store_.WriteField(fs::FundTable::NetValue, 1.0 + (i % 3000) / 1000.0);
            store_.WriteField(fs::FundTable::DayChange, (i % 700) / 100.0 - 3.5);
            store_.WriteField(fs::FundTable::Week, (i % 1100) / 100.0 - 5.0);
            store_.WriteField(fs::FundTable::Month, (i % 1300) / 100.0 - 4.0);
            store_.WriteField(fs::FundTable::Quarter, (i % 1700) / 100.0);
            store_.WriteField(fs::FundTable::Year, (i % 1900) / 50.0);
            store_.WriteField(fs::FundTable::ThreeYears, (i % 2300) / 30.0);
            // Falls from 20000 at row 0 to 1 at row 19999, which gives the best-first order.
            store_.WriteField(fs::FundTable::Composite, static_cast<double>(kRows - i));
            store_.WriteField(fs::FundTable::Grade, static_cast<double>(1 + i % 32));
            store_.WriteField(fs::FundTable::NetDate, "2021-11-19");
            // Rows 0, 50, 100 and so on get NaN: 400 funds without a break-month ratio.
            store_.WriteField(fs::FundTable::BreakMonth,
                              i % 50 == 0 ? std::numeric_limits<double>::quiet_NaN() : 1.0 + (i % 7) / 8.0);
            store_.WriteField(fs::FundTable::BreakQuarter, 0.5 + (i % 5) / 4.0);
            store_.WriteField(fs::FundTable::BreakHalfYear, 0.25 + (i % 9) / 7.0);
            store_.WriteField(fs::FundTable::BreakYear, 0.125 + (i % 11) / 10.0);
        }
    }

    fs::TableStore& store() { return store_; }

private:
    // Declared before store_, so it is destroyed after it: the store goes away before its folder
    // is removed.
    QTemporaryDir dir_;
    fs::TableStore store_;
};

RankedTable& Table() {
    // Built on the first call, outside any timed loop, since each benchmark calls Table() before
    // its loop starts.
    static RankedTable table;
    return table;
}

// The ranking list of all 20,000 funds, with the profile figures the filter
// reads filled in as the fund profile pass would.
fs::FundList FilledList() {
    fs::FundList list(fs::RankingListLayout());
    // Fills the first kRows records, here the whole store.
    fs::RankingFill(list, Table().store(), kRows);
    const fs::FundListColumns& c = fs::FundListColumns::Layout();
    const fs::BulkChange bulk(list);
    for (int row = 0; row < list.rowCount(); ++row) {
        list.setCell(row, c.careerDays, std::to_string(300 + row % 4000));
        // Row 0 gets "-10.5", row 39 "29.5", then the pattern repeats.
        list.setCell(row, c.alpha, std::to_string(row % 40 - 10) + ".5");
        list.setCell(row, c.overallRating, std::to_string(40 + row % 60));
        list.setCell(row, c.overallAbility, std::to_string(35 + row % 65));
        list.setCell(row, c.rankDrift, std::to_string(row % 50 - 20));
        list.setCell(row, c.sizeQuarterOnQuarter, std::to_string(row % 80 - 25) + ".25");
    }
    return list;
}

void BM_RankingFill(benchmark::State& state) {
    fs::TableStore& store = Table().store();
    fs::FundList list(fs::RankingListLayout());
    for (auto _ : state) {
        // The same list is refilled on each iteration; the rows counter reads it after the last
        // one.
        const fs::RankingFillResult result = fs::RankingFill(list, store, kRows);
        benchmark::DoNotOptimize(result.rowCount);
    }
    state.counters["rows"] = list.rowCount();
    // Reported only; nothing compares the time against it.
    state.counters["goal_ms"] = 40;
}
BENCHMARK(BM_RankingFill)->Unit(benchmark::kMillisecond);

// Sorts rows that stand in a random order, by the net value (a number column).
void BM_SortByNumberColumn(benchmark::State& state) {
    fs::FundList list = FilledList();
    std::vector<int> shuffle(static_cast<std::size_t>(list.rowCount()));
    std::iota(shuffle.begin(), shuffle.end(), 0);
    std::mt19937 random(7);
    const int column = fs::FundListColumns::Layout().netValue;
    bool ascending = false;
    for (auto _ : state) {
        // Shuffling and reordering are paused so only the sort is timed; the generator carries on,
        // so each iteration starts from a different order.
        state.PauseTiming();
        std::shuffle(shuffle.begin(), shuffle.end(), random);
        list.reorder(shuffle);
        state.ResumeTiming();
        benchmark::DoNotOptimize(fs::SortListByColumn(list, column, fs::SortKind::Number, ascending));
        // Switching direction keeps the next sort from meeting a list already in its order.
        ascending = !ascending;
    }
    state.counters["goal_ms"] = 30;
}
BENCHMARK(BM_SortByNumberColumn)->Unit(benchmark::kMillisecond);

// The same by the fund name, which goes through GBK keys.
void BM_SortByTextColumn(benchmark::State& state) {
    fs::FundList list = FilledList();
    std::vector<int> shuffle(static_cast<std::size_t>(list.rowCount()));
    std::iota(shuffle.begin(), shuffle.end(), 0);
    std::mt19937 random(7);
    const int column = fs::FundListColumns::Layout().name;
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(shuffle.begin(), shuffle.end(), random);
        list.reorder(shuffle);
        state.ResumeTiming();
        // Always ascending; the shuffle before it leaves the input unordered each time.
        benchmark::DoNotOptimize(fs::SortListByColumn(list, column, fs::SortKind::Text, true));
    }
}
BENCHMARK(BM_SortByTextColumn)->Unit(benchmark::kMillisecond);

// Every range criterion ticked with bounds every row meets: each row takes
// all seventeen tests, the most work a filter can do.
void BM_FilterAllRanges(benchmark::State& state) {
    fs::FundList list = FilledList();
    fs::FilterCriteria criteria;
    for (int number = 1; number <= fs::kFilterCriterionCount; ++number) {
        // These four numbers stay out of the ticked set.
        if (number == 12 || number == 13 || number == 19 || number == 20) {
            continue;
        }
        // Ticked, with a low and a high bound given as text.
        criteria[number] = fs::FilterCriterion{true, "-99999", "99999"};
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(fs::FilterList(list, criteria));
    }
    state.counters["rows"] = list.rowCount();
    state.counters["goal_ms"] = 20;
}
BENCHMARK(BM_FilterAllRanges)->Unit(benchmark::kMillisecond);

} // namespace
