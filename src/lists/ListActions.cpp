/*
 * Implements the row operations behind the fund-list gestures and menus, all on FundList: reading
 * codes from the selected or current rows, finding rows by the code in column 1, and removing
 * rows. Most removals first collect row indexes while the list is still unchanged, then pass them
 * as one sorted, deduplicated set to FundList::removeRows, so no removal shifts the indexes of the
 * others. RemoveSelectedFromOther differs: it removes each row as soon as it finds it.
 */
#include "lists/ListActions.h"

#include "toolkit/Utf8Scan.h"

#include <algorithm>

namespace fs {

namespace {

// Counted in characters by FirstCharacters, so a multi-byte code is cut after six characters, not
// six bytes.
constexpr int kCodeKeyCharacters = 6;

// Removes the rows in one go and gives how many there were.
int RemoveRowSet(FundList& list, std::vector<int> rows) {
    // Sorting and dropping duplicates makes the returned count the number of distinct indexes; for
    // example {3, 1, 3} becomes {1, 3} and gives 2.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const int count = static_cast<int>(rows.size());
    list.removeRows(std::move(rows));
    return count;
}

} // namespace

std::vector<std::string> SelectedCodes(const FundList& list) {
    std::vector<std::string> codes;
    // selectedRows is ascending, so the codes come out in row order.
    for (const int row : list.selectedRows()) {
        codes.emplace_back(list.cell(row, kFundCodeColumn));
    }
    return codes;
}

std::string CurrentCode(const FundList& list) {
    const int row = list.currentRow();
    // Without a current row the result is empty, and row -1 is never read.
    return row < 0 ? std::string() : std::string(list.cell(row, kFundCodeColumn));
}

int DeleteSelectedRows(FundList& list) {
    return RemoveRowSet(list, list.selectedRows());
}

int FirstRowWithCode(const FundList& list, std::string_view code) {
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.cell(row, kFundCodeColumn) == code) {
            return row;
        }
    }
    return -1;
}

int RemoveFirstOccurrences(FundList& target, const std::vector<std::string>& codes) {
    std::vector<int> rows;
    for (const std::string& code : codes) {
        // All lookups run before anything is removed, so two codes of one fund find the same row;
        // RemoveRowSet then removes that row only once.
        if (const int row = FirstRowWithCode(target, code); row >= 0) {
            rows.push_back(row);
        }
    }
    return RemoveRowSet(target, std::move(rows));
}

int DropStockHolders(const FundList& source, FundList& target) {
    // -1 tells "no current row" apart from 0, which means nothing matched.
    const int current = source.currentRow();
    if (current < 0) {
        return -1;
    }
    const std::string stock(source.cell(current, kHeldStockColumn));
    std::vector<std::string> holders;
    for (int row = 0; row < source.rowCount(); ++row) {
        // The current row matches itself, so its own fund is always among the holders.
        if (source.cell(row, kHeldStockColumn) == stock) {
            holders.emplace_back(source.cell(row, kFundCodeColumn));
        }
    }
    return RemoveFirstOccurrences(target, holders);
}

int ClearRowsWithoutData(FundList& list) {
    std::vector<int> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        // Rows written only up to an earlier column read as empty here too, because reads past a
        // row's cells give the empty text.
        if (list.cell(row, kProfileDataColumn).empty()) {
            rows.push_back(row);
        }
    }
    return RemoveRowSet(list, std::move(rows));
}

std::string FirstCharacters(std::string_view text, int count) {
    std::size_t end = 0;
    // Each step moves on by one decoded UTF-8 sequence; a text shorter than `count` characters is
    // returned whole.
    for (int taken = 0; taken < count && end < text.size(); ++taken) {
        end += DecodeUtf8At(text, end).length;
    }
    return std::string(text.substr(0, end));
}

int RemoveSelectedFromOther(const FundList& source, FundList& target) {
    int removed = 0;
    for (const int row : source.selectedRows()) {
        // Only the first six characters are compared, so anything after the code in the source
        // cell does not stop a match.
        const std::string key = FirstCharacters(source.cell(row, kFundCodeColumn), kCodeKeyCharacters);
        if (const int found = FirstRowWithCode(target, key); found >= 0) {
            // The row goes at once, so the next search sees the shifted list; a second selected
            // row of the same fund therefore finds that fund's next row.
            target.removeRow(found);
            ++removed;
        }
    }
    return removed;
}

std::vector<int> SelectRowsWithCode(FundList& list, std::string_view code) {
    std::vector<int> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.cell(row, kFundCodeColumn) == code) {
            list.setSelected(row, true);
            // Set on every match, so the last matching row ends up current.
            list.setCurrentRow(row);
            rows.push_back(row);
        }
    }
    return rows;
}

} // namespace fs
