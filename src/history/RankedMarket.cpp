/*
 * Builds an in-memory copy of a fund table by walking the store's records once, then puts the
 * store back as it found it; the RankedMarket methods answer lookups on that copy only.
 * ReadRankedMarket remembers the store's current table and record before reading, opens the table
 * only when it is already open or its file exists, and afterwards closes what it opened itself or
 * repositions what was already open. NaN numbers in a record are read as zero.
 */
#include "history/RankedMarket.h"

#include "history/RankArchive.h"

#include "fund/FundTable.h"
#include "history/DataDay.h"
#include "platform/TableStore.h"

#include <filesystem>

namespace fs {

int RankedMarket::IndexOf(const std::string& code) const {
    // Only the first six characters are compared, so "000001xyz" looks up "000001"; a shorter code
    // is used whole.
    const std::string key = code.substr(0, 6);
    // A linear scan where the first match wins, so with repeated codes the earliest position is
    // given.
    for (std::size_t k = 0; k < funds.size(); ++k) {
        if (funds[k].code == key) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

std::string RankedMarket::DataDay() const {
    return DataDayOf(funds);
}

std::vector<PeriodReturns> RankedMarket::Returns() const {
    std::vector<PeriodReturns> returns;
    returns.reserve(funds.size());
    for (const RankedFund& fund : funds) {
        returns.push_back(fund.returns);
    }
    return returns;
}

RankedMarket ReadRankedMarket(TableStore& store, const std::string& path) {
    RankedMarket market;
    const auto hold = store.Hold();
    const std::string previous = store.CurrentPath();
    const int previousRecord = store.RecordNumber();
    const bool wasOpen = store.IsOpen(path);
    std::error_code error;
    // The error_code overload never throws: a path whose existence cannot be checked counts as
    // absent.
    if (!wasOpen && !std::filesystem::exists(path, error)) {
        return market; // nothing downloaded yet: no empty table is made
    }
    if (!FundTable::Open(store, path)) {
        return market;
    }
    const int count = store.RecordCount();
    market.funds.reserve(static_cast<std::size_t>(count));
    store.GoFirst();
    for (int k = 0; k < count; ++k) {
        RankedFund fund;
        fund.code = store.ReadText(FundTable::Code);
        fund.name = store.ReadText(FundTable::Name);
        // The download scores the returns as it stores them: the same
        // numbers cut to single precision give the same scores.
        std::array<double, 7> numbers{};
        for (int period = 0; period < 7; ++period) {
            const double value = store.ReadNumber(FundTable::Week + period);
            // value == value is false only for NaN, so a NaN period return is stored as 0.
            numbers[static_cast<std::size_t>(period)] = value == value ? value : 0.0;
        }
        fund.returns = ReturnsFromNumbers(numbers);
        const double composite = store.ReadNumber(FundTable::Composite);
        // A NaN composite becomes 0; any other value is cut toward zero by the cast.
        fund.composite = composite == composite ? static_cast<std::int32_t>(composite) : 0;
        fund.netDate = store.ReadText(FundTable::NetDate);
        market.funds.push_back(std::move(fund));
        // The record count was taken before the loop, so exactly that many records are read, each
        // after one step forward.
        store.Skip(1);
    }
    if (!wasOpen) {
        store.Close(path); // only read: nothing is written
    } else if (previous == path) {
        store.GoFirst();
        // Going to the first record and skipping previousRecord - 1 lands on the remembered record
        // again; a remembered number of 0 or less skips all count records, leaving the store past
        // the last one.
        store.Skip(previousRecord > 0 ? previousRecord - 1 : count);
    }
    // An empty remembered path means no table was current, so there is nothing to make current
    // again.
    if (!previous.empty() && previous != path) {
        store.MakeCurrent(previous);
    }
    return market;
}

} // namespace fs
