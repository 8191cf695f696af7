#pragma once

#include "lists/FundList.h"

#include <functional>
#include <string>
#include <vector>

namespace fs {

// Puts the funds of the given codes at the top of a list from the local fund
// table, ahead of the rows already there and numbered from 1, one row per
// code found; codes the table lacks are reported by the function itself.
// Gives the number of rows placed. The list tools take it as a function so
// that they do not depend on where the fund table lives.
using AddFundsAtTop = std::function<int(FundList& list, const std::vector<std::string>& codes)>;

} // namespace fs
