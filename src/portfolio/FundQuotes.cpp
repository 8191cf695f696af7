/*
 * Reads fund quotes from the store's current table, keyed by the code field. FundQuotes walks
 * every record once into a map, and FindFundQuote searches for one code only. Both hold the store,
 * start from its first record and leave the first record current again, so callers see a rewound
 * table afterwards.
 */
#include "portfolio/FundQuotes.h"

#include "fund/FundTable.h"
#include "platform/TableStore.h"

namespace fs::portfolio {

namespace {

FundQuote QuoteOfCurrentRecord(const TableStore& store) {
    return {store.ReadText(FundTable::Name), store.ReadText(FundTable::NetValue),
            store.ReadText(FundTable::NetDate), store.ReadText(FundTable::DayChange)};
}

} // namespace

FundQuotes::FundQuotes(TableStore& store) {
    const auto hold = store.Hold();
    store.GoFirst();
    const int count = store.RecordCount();
    quotes_.reserve(static_cast<std::size_t>(count));
    // The walk ends after count records, or earlier once RecordNumber is no longer positive.
    for (int i = 0; i < count && store.RecordNumber() > 0; ++i) {
        std::string code = store.ReadText(FundTable::Code);
        // Records with an empty code are skipped, and a repeated code keeps the quote of its first
        // record.
        if (!code.empty() && !quotes_.contains(code)) {
            quotes_.emplace(std::move(code), QuoteOfCurrentRecord(store));
        }
        store.Skip(1);
    }
    store.GoFirst();
}

std::optional<FundQuote> FundQuotes::Find(std::string_view code) const {
    const auto found = quotes_.find(std::string(code));
    if (found == quotes_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<FundQuote> FindFundQuote(TableStore& store, std::string_view code) {
    if (code.empty()) {
        return std::nullopt;
    }
    const auto hold = store.Hold();
    store.GoFirst();
    std::optional<FundQuote> quote;
    if (store.FindNext(FundTable::Code, code)) {
        quote = QuoteOfCurrentRecord(store);
    }
    store.GoFirst();
    return quote;
}

} // namespace fs::portfolio
