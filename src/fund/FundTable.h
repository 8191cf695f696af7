#pragma once

#include "platform/TableLayout.h"

#include <string>
#include <string_view>

namespace fs {

class TableStore;

// The record of one fund in the download table and the ranked table.
// Field numbers are the ones every reader and writer uses with TableStore.
struct FundTable {
    static constexpr int Code = 1;            // 基金代码, text
    static constexpr int Name = 2;            // 基金名称, text
    static constexpr int NetValue = 3;        // 净值
    static constexpr int DayChange = 4;       // 日, percent
    static constexpr int Week = 5;            // 周
    static constexpr int Month = 6;           // 月
    static constexpr int Quarter = 7;         // 季
    static constexpr int HalfYear = 8;        // 半年
    static constexpr int Year = 9;            // 一年
    static constexpr int ThreeYears = 10;     // 三年
    static constexpr int SinceInception = 11; // 成立
    static constexpr int Score = 12;          // 得分, whole
    static constexpr int Amplitude = 13;      // 振幅, whole
    static constexpr int Composite = 14;      // 综合得分, whole: the ranking key
    static constexpr int Grade = 15;          // zf得分, whole 1..32
    static constexpr int NetDate = 16;        // 净值日期, text
    static constexpr int BreakMonth = 17;     // 破月线, 3 decimals
    static constexpr int BreakQuarter = 18;   // 破季线
    static constexpr int BreakHalfYear = 19;  // 破半年线
    static constexpr int BreakYear = 20;      // 破年线
    static constexpr int FieldCount = 20;

    static constexpr std::string_view DownloadFileName = "jijindata.edb";
    static constexpr std::string_view RankedFileName = "paixudata.edb";
    static constexpr std::string_view CompositeFieldName = "综合得分";

    // The 20 fields with their names and types.
    static const TableLayout& Layout();

    // The two files in the data directory.
    static std::string DownloadPath();
    static std::string RankedPath();

    // Makes the fund table at `path` current: by MakeCurrent when the store
    // has it open, else by opening it (created empty when missing).
    static bool Open(TableStore& store, const std::string& path);
};

} // namespace fs
