/*
 * Turns records of the store's current table into fund-list rows. A ranking fill walks the table
 * from its first record in table order, while an add-by-code fill searches for each code's
 * six-character key. Both write a row through WriteFundRecord, which places the record's fields
 * and its computed trend code in the columns of the shared column map. Both return early while
 * that map is not initialised, and both keep the store held and the list inside one BulkChange
 * until they return. The notice helpers turn their results into user text.
 */
#include "ranking/RankingFill.h"

#include "fund/FundTable.h"
#include "lists/FundList.h"
#include "platform/TableStore.h"
#include "lists/FundListColumns.h"
#include "toolkit/NumberText.h"
#include "toolkit/Utf8Scan.h"

#include <chrono>
#include <cmath>

namespace fs {

namespace {

// Codes are matched on this many leading characters, so a code followed by more text still finds
// the table's six-character code.
constexpr std::size_t kCodeKeyLength = 6;

// A steady clock is used so the elapsed time cannot jump if the wall clock is changed during a
// fill.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// m > next / k beyond the tolerance; a ratio without a value is above nothing
// and nothing is above it.
bool Above(double ratio, double next) {
    if (std::isnan(ratio) || std::isnan(next)) {
        return false;
    }
    // Example: ratio 1.0 against next 1.5 compares 1.0 with 1.5 / 1.7 ≈ 0.882, so it counts as
    // above.
    return GreaterThan(ratio, next / kTrendFactor);
}

} // namespace

std::string TrendCode(double breakMonth, double breakQuarter, double breakHalfYear, double breakYear) {
    int code = 0;
    if (Above(breakMonth, breakQuarter)) {
        code += 100;
    }
    if (Above(breakQuarter, breakHalfYear)) {
        code += 10;
    }
    if (Above(breakHalfYear, breakYear)) {
        code += 1;
    }
    // The sum goes out as a plain integer, so a code of 11 (month not above quarter) reads "11",
    // not "011".
    return std::to_string(code);
}

std::string TrendCode(const TableStore& store) {
    return TrendCode(store.ReadNumber(FundTable::BreakMonth), store.ReadNumber(FundTable::BreakQuarter),
                     store.ReadNumber(FundTable::BreakHalfYear), store.ReadNumber(FundTable::BreakYear));
}

void WriteFundRecord(FundList& list, int row, const TableStore& store) {
    const FundListColumns& columns = FundListColumns::Instance();
    // The trend code has the rightmost column of these: written first, the
    // row's cells grow once instead of once per column. Otherwise the order
    // is the one every fill has always used; it could only matter if two
    // members shared a column, which the initialised map never does.
    list.setCell(row, columns.trendCode, TrendCode(store));
    list.setCell(row, columns.code, store.ReadText(FundTable::Code));
    list.setCell(row, columns.name, store.ReadText(FundTable::Name));
    list.setCell(row, columns.netValue, store.ReadText(FundTable::NetValue));
    list.setCell(row, columns.netDate, store.ReadText(FundTable::NetDate));
    list.setCell(row, columns.dayChange, store.ReadText(FundTable::DayChange));
    list.setCell(row, columns.week, store.ReadText(FundTable::Week));
    list.setCell(row, columns.month, store.ReadText(FundTable::Month));
    list.setCell(row, columns.quarter, store.ReadText(FundTable::Quarter));
    list.setCell(row, columns.year, store.ReadText(FundTable::Year));
    list.setCell(row, columns.threeYears, store.ReadText(FundTable::ThreeYears));
    list.setCell(row, columns.composite, store.ReadText(FundTable::Composite));
    list.setCell(row, columns.grade, store.ReadText(FundTable::Grade));
    list.setCell(row, columns.breakMonth, store.ReadText(FundTable::BreakMonth));
    list.setCell(row, columns.breakQuarter, store.ReadText(FundTable::BreakQuarter));
    list.setCell(row, columns.breakHalfYear, store.ReadText(FundTable::BreakHalfYear));
    list.setCell(row, columns.breakYear, store.ReadText(FundTable::BreakYear));
}

RankingFillResult RankingFill(FundList& list, TableStore& store, std::int64_t limit) {
    RankingFillResult result;
    if (!FundListColumns::IsInitialised()) {
        return result;
    }
    const std::int64_t start = NowMs();
    // The guard lives until return, so the store stays held across GoFirst, every Skip and the
    // last row write.
    const auto hold = store.Hold();
    const BulkChange bulk(list);
    // Clearing first makes insertRow(i - 1) land at row i - 1, so column 0 and the row index
    // always agree.
    list.clear();
    store.GoFirst();
    // The count is read once. When the limit exceeds it, the loop stops after the table's last
    // record.
    const int count = store.RecordCount();
    for (int i = 1; i <= count; ++i) {
        const int row = list.insertRow(i - 1);
        list.setCell(row, 0, std::to_string(i));
        WriteFundRecord(list, row, store);
        // This is set inside the loop, so an empty table leaves 0 rows.
        result.rowCount = i;
        // The limit is tested after the row is written. With limit 3, rows 1 to 3 are written and
        // the loop breaks before a third Skip. A limit of 0 or below still writes row 1.
        if (i >= limit) {
            break;
        }
        store.Skip(1);
    }
    // Timing starts before the hold is taken, so any wait for the store counts in the seconds
    // reported.
    result.elapsedMs = NowMs() - start;
    return result;
}

std::int64_t RankingLimitOf(std::string_view limitText) {
    return WholeNumberOf(limitText);
}

std::string RankingFillNotice(const RankingFillResult& result) {
    // Example: elapsedMs 1234 is shown as FormatNumber(1.234) seconds.
    return "得分排序获取 " + std::to_string(result.rowCount) + " 组基金。\r\n耗时" +
           FormatNumber(static_cast<double>(result.elapsedMs) / 1000.0) + "秒";
}

std::string FundCodeKey(std::string_view code) {
    return std::string(FirstCharacters(code, kCodeKeyLength));
}

AddFundsResult AddFundsByCode(FundList& list, TableStore& store, const std::vector<std::string>& codes,
                              const std::vector<std::string>& extras, bool append) {
    AddFundsResult result;
    if (!FundListColumns::IsInitialised()) {
        return result;
    }
    const int extraColumn = FundListColumns::Instance().extra;
    const auto hold = store.Hold();
    const BulkChange bulk(list);
    // Without `append`, rows go in at index 0, 1, 2 … in code order. Example: with 5 rows present,
    // two found codes take rows 0 and 1, and the old rows move to 2–6 keeping their numbers.
    const int base = append ? list.rowCount() : 0;
    for (std::size_t p = 0; p < codes.size(); ++p) {
        const std::string key = FundCodeKey(codes[p]);
        if (key.empty()) {
            continue;
        }
        // Each search restarts at the first record, so codes may come in any order and none
        // depends on where the previous search stopped.
        store.GoFirst();
        if (!store.FindNext(FundTable::Code, key)) {
            // The code is reported as given, not its six-character key.
            result.missingCodes.push_back(codes[p]);
            continue;
        }
        const int row = list.insertRow(base + result.placed);
        // The number is the row's 1-based position at insertion. Rows inserted later above it do
        // not renumber it.
        list.setCell(row, 0, std::to_string(row + 1));
        WriteFundRecord(list, row, store);
        // `extras` is indexed by the code's position, not by rows placed. A skipped or missing
        // code still uses up its extras entry, and codes beyond the end of `extras` get no extra
        // text.
        if (p < extras.size()) {
            list.setCell(row, extraColumn, extras[p]);
        }
        // Only found codes advance `placed`, which sets where the next row is inserted.
        ++result.placed;
    }
    return result;
}

std::string CodesNotFoundNotice(const std::vector<std::string>& codes) {
    if (codes.empty()) {
        return {};
    }
    // Example: {"000001", "000002"} names "000001、000002".
    std::string named = codes.front();
    for (std::size_t i = 1; i < codes.size(); ++i) {
        named += "、" + codes[i];
    }
    return "代码  " + named +
           "  "
           "的基金，未找到！\r\n\r\n请确认已经选择下载[全部基金]"
           "的数据了，\r\n\r\n或者有些冷门基金，特殊渠道基金，"
           "无法获取数据。";
}

} // namespace fs
