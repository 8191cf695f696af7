#pragma once

#include "lists/FundList.h"

#include <vector>

// One stash shared by the ranking list and the my-query list: a copy of a
// list made on one page can be brought back on the other.
namespace fs {

// The stash keeps columns 0 to 52 of a list.
inline constexpr int kStashColumnCount = 53;

// The stash's columns: `columns` (the stash list's own layout) padded with
// hidden spacer columns up to 53, so that every kept column has a place.
std::vector<ListColumn> StashLayoutFrom(std::vector<ListColumn> columns);

// Replaces the stash's rows with a copy of every row of `source`, in order,
// cell by cell for every column both lists have, up to column 52.
void StashRows(const FundList& source, FundList& stash);

// Replaces the rows of `target` with a copy of every stash row, columns 0 to
// 52 at the same indexes. False, with `target` unchanged, when the stash is
// empty.
bool RestoreRows(const FundList& stash, FundList& target);

} // namespace fs
