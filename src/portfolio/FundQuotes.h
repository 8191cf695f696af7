#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fs {
class TableStore;
}

namespace fs::portfolio {

// What the portfolio shows of a fund from the local fund table, as the
// table's texts.
struct FundQuote {
    std::string name;      // field 2
    std::string netValue;  // field 3
    std::string netDate;   // field 16
    std::string dayChange; // field 4, percent
};

// The funds of the store's current table by code, each from its first
// record. The table is read once; afterwards its first record is current
// again, as a freshly opened table has it.
class FundQuotes {
public:
    explicit FundQuotes(TableStore& store);

    // Empty for a code the table does not hold (and for the empty code).
    std::optional<FundQuote> Find(std::string_view code) const;

private:
    std::unordered_map<std::string, FundQuote> quotes_;
};

// One look-up without reading the whole table: the first record whose code
// field equals `code`.
std::optional<FundQuote> FindFundQuote(TableStore& store, std::string_view code);

} // namespace fs::portfolio
