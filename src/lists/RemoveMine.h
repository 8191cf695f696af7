#pragma once

#include "lists/FundList.h"

namespace fs {

// For every row of `mine`, top to bottom, removes the first row of `ranking`
// whose code (column 1) equals the first six characters of that row's code.
// Each look-up sees what the earlier ones left, so a fund listed twice in
// `mine` takes its first two rows out of `ranking`. Gives the number removed.
int RemoveMineFromRanking(const FundList& mine, FundList& ranking);

} // namespace fs
