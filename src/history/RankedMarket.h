#pragma once

#include "fund/FundScoring.h"

#include <string>
#include <vector>

namespace fs {

class TableStore;

// One fund of the ranked table, as far as re-scoring it needs.
struct RankedFund {
    std::string code;
    std::string name;
    PeriodReturns returns{};
    std::int32_t composite = 0; // as stored by the download
    std::string netDate;
};

// The ranked table in its order (best first), read once.
struct RankedMarket {
    std::vector<RankedFund> funds;

    // Position of the first fund with that code (the first six characters
    // of `code`); -1 when absent.
    int IndexOf(const std::string& code) const;
    // The net-value date most funds carry (the later one on a tie).
    std::string DataDay() const;
    std::vector<PeriodReturns> Returns() const;
};

// Reads every record of the fund table at `path` (normally the ranked
// table) from the store, which opens it when needed. The store's current
// table and record are restored afterwards. Empty when it cannot be read.
RankedMarket ReadRankedMarket(TableStore& store, const std::string& path);

} // namespace fs
