#pragma once

#include "fund/FundTable.h"
#include "platform/TableStore.h"

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace fs::test {

inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// One fund record as a download writes it; fields the ranking never reads
// (half year, since launch, score, amplitude) are left without a value.
struct SeedFund {
    std::string code;
    std::string name;
    double netValue = 1.0;
    double dayChange = 0.0;
    double week = 0.0;
    double month = 0.0;
    double quarter = 0.0;
    double year = 0.0;
    double threeYears = 0.0;
    double composite = 0.0;
    double grade = 32.0;
    std::string netDate = "2021-11-19";
    std::array<double, 4> breaks{1.0, 1.0, 1.0, 1.0}; // 破月线, 破季线, 破半年线, 破年线
};

inline void AppendFund(TableStore& store, const SeedFund& fund) {
    store.AppendBlank();
    store.WriteField(FundTable::Code, fund.code);
    store.WriteField(FundTable::Name, fund.name);
    store.WriteField(FundTable::NetValue, fund.netValue);
    store.WriteField(FundTable::DayChange, fund.dayChange);
    store.WriteField(FundTable::Week, fund.week);
    store.WriteField(FundTable::Month, fund.month);
    store.WriteField(FundTable::Quarter, fund.quarter);
    store.WriteField(FundTable::Year, fund.year);
    store.WriteField(FundTable::ThreeYears, fund.threeYears);
    store.WriteField(FundTable::Composite, fund.composite);
    store.WriteField(FundTable::Grade, fund.grade);
    store.WriteField(FundTable::NetDate, fund.netDate);
    store.WriteField(FundTable::BreakMonth, fund.breaks[0]);
    store.WriteField(FundTable::BreakQuarter, fund.breaks[1]);
    store.WriteField(FundTable::BreakHalfYear, fund.breaks[2]);
    store.WriteField(FundTable::BreakYear, fund.breaks[3]);
}

// Writes a fund table file holding exactly these records, in this order.
inline bool WriteFundTableFile(const std::string& path, const std::vector<SeedFund>& funds) {
    TableStore store;
    if (!store.Open(path, FundTable::Layout()) || !store.Clear()) {
        return false;
    }
    for (const SeedFund& fund : funds) {
        AppendFund(store, fund);
    }
    return store.CloseAll();
}

// `count` funds with codes 100000, 100001 ... and composites count, count-1
// ... 1, as the ranked table holds them (best first).
inline std::vector<SeedFund> RankedFunds(int count) {
    std::vector<SeedFund> funds;
    funds.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        SeedFund fund;
        fund.code = std::to_string(100000 + i);
        fund.name = "基金" + std::to_string(i);
        fund.composite = count - i;
        fund.netValue = 1.0 + i / 1000.0;
        fund.dayChange = (i % 7) - 3;
        fund.week = (i % 11) - 5;
        fund.month = i % 13;
        fund.quarter = i % 17;
        fund.year = i % 19 * 2;
        fund.threeYears = i % 23 * 3;
        fund.grade = 1 + i % 32;
        fund.breaks = {1.0 + i % 3, 0.5 + i % 2, 0.2, 0.1};
        funds.push_back(fund);
    }
    return funds;
}

} // namespace fs::test
