#pragma once

#include "lists/AddFunds.h"
#include "lists/FundList.h"

#include <string_view>

namespace fs {

// The first row whose code column equals `code`; -1 when none does.
int FindCodeRow(const FundList& list, std::string_view code);

// Makes `row` the only selected row and the current one.
void SelectOnlyRow(FundList& list, int row);

// Finds the fund of a code typed by the user, adding it when the list lacks
// it. Only a text of digits counts; anything else does nothing and gives -1.
// A code in the list: that row becomes the only selected row and the current
// one. A code not in the list is added at the top through `add`, and row 0
// becomes the only selected and current row (also when the fund table lacks
// the code, which `add` reports). Gives the row to scroll into view, -1 when
// there is none.
int FindOrAdd(FundList& list, std::string_view text, const AddFundsAtTop& add);

} // namespace fs
