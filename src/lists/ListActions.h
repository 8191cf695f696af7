#pragma once

#include "lists/FundList.h"

#include <string>
#include <string_view>
#include <vector>

namespace fs {

// What the list gestures and menus do to the rows of fund lists. Every fund
// list holds the fund code in column 1; the held-stocks list of the holdings
// view also holds the stock code in column 3.
inline constexpr int kFundCodeColumn = 1;
inline constexpr int kHeldStockColumn = 3;
// The ranking list's column that only the fund profile fills (预测zf): a row
// without it has no profile data.
inline constexpr int kProfileDataColumn = 16;
// The holdings look-up asks the data service about at most this many funds.
inline constexpr int kHoldingsFundLimit = 50;

// Column 1 of the selected rows, in ascending row order.
std::vector<std::string> SelectedCodes(const FundList& list);

// Column 1 of the current row; empty when the list has no current row.
std::string CurrentCode(const FundList& list);

// Removes the selected rows, whatever order they were selected in; gives the
// number removed.
int DeleteSelectedRows(FundList& list);

// The first row whose column 1 equals `code`; -1 when none does.
int FirstRowWithCode(const FundList& list, std::string_view code);

// For each code the first row of `target` holding it; a row found twice is
// removed once (two selected rows of the same fund must not take the row
// after it with them). Gives the number of rows removed.
int RemoveFirstOccurrences(FundList& target, const std::vector<std::string>& codes);

// The funds of `source` (the held-stocks list) that hold the stock of its
// current row: every row with that stock in column 3 gives its fund code.
// Removes the first row of `target` with each of those codes and gives the
// number of rows removed; -1 (and nothing removed) when `source` has no
// current row.
int DropStockHolders(const FundList& source, FundList& target);

// Removes every row whose profile column is empty; gives the number removed.
int ClearRowsWithoutData(FundList& list);

// The first `count` characters (not bytes) of a text.
std::string FirstCharacters(std::string_view text, int count);

// For each row selected in `source`, in ascending order, removes the first
// row of `target` whose code equals the first six characters of that row's
// code. Each search sees the rows the previous ones left, so two selected
// rows of one fund remove its first two rows. Gives the number removed.
int RemoveSelectedFromOther(const FundList& source, FundList& target);

// Selects every row holding `code` and makes the last of them current;
// other rows keep their selection. Gives those rows, ascending.
std::vector<int> SelectRowsWithCode(FundList& list, std::string_view code);

} // namespace fs
