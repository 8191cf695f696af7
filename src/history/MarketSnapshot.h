#pragma once

#include "fund/FundScoring.h"

#include <string>
#include <string_view>
#include <vector>

namespace fs {

// One fund of a day's whole-market snapshot: what re-ranking it with other
// weights and measuring it later needs.
struct SnapshotFund {
    std::string code;
    // As the download scored them; a return the list did not give is NaN
    // here (scored as 0).
    PeriodReturns returns{};
    double netValue = 0;
};

// The funds of one archived day in the download's list order, so that a
// stable sort by composite reproduces the ranked table's order, ties
// included.
using MarketSnapshot = std::vector<SnapshotFund>;

// The snapshot as one compressed blob (under 400 KB for 20,000 funds). Returns with two decimals and net values with four are kept as
// whole numbers, any other value bit for bit, so unpacking gives back
// exactly what was packed.
std::string PackSnapshot(const MarketSnapshot& funds);
// False (and `funds` empty) for a blob that is not a whole snapshot.
bool UnpackSnapshot(std::string_view blob, MarketSnapshot& funds);

// The returns as the scoring takes them: NaN counts as 0.
PeriodReturns ScoredReturns(const PeriodReturns& returns);

} // namespace fs
