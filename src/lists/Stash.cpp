/*
 * Copies rows between a list and the shared stash list, cell by cell over the columns both lists
 * have, never past kStashColumnCount. StashLayoutFrom pads a layout with spacer columns so the
 * stash list can hold that many. StashRows and RestoreRows each size the copy, then hand it to
 * CopyRows.
 */
#include "lists/Stash.h"

#include <algorithm>
#include <string>

namespace fs {

namespace {

// Clears `to`, then appends one row per source row and copies only its first `columns` cells.
// Cells of `to` past that count stay as insertRow left them.
void CopyRows(const FundList& from, FundList& to, int columns) {
    BulkChange bulk(to);
    to.clear();
    for (int row = 0; row < from.rowCount(); ++row) {
        const int added = to.insertRow();
        for (int column = 0; column < columns; ++column) {
            to.setCell(added, column, std::string(from.cell(row, column)));
        }
    }
}

} // namespace

std::vector<ListColumn> StashLayoutFrom(std::vector<ListColumn> columns) {
    // Spacer columns are headed by their own index, as the form's are.
    for (int index = static_cast<int>(columns.size()); index < kStashColumnCount; ++index) {
        columns.push_back(ListColumn{std::to_string(index), 1});
    }
    return columns;
}

void StashRows(const FundList& source, FundList& stash) {
    // Copying a list onto itself would clear it before reading it, so that case does nothing.
    if (&source == &stash) {
        return;
    }
    // For example, a source of 60 columns and a stash of 53 gives 53 copied columns.
    const int columns = std::min({source.columnCount(), stash.columnCount(), kStashColumnCount});
    CopyRows(source, stash, columns);
}

bool RestoreRows(const FundList& stash, FundList& target) {
    // An empty stash returns before CopyRows could clear the target, so the target keeps its rows.
    if (stash.rowCount() == 0 || &stash == &target) {
        return false;
    }
    const int columns = std::min({stash.columnCount(), target.columnCount(), kStashColumnCount});
    CopyRows(stash, target, columns);
    return true;
}

} // namespace fs
