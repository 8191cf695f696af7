#include "lists/FindByCode.h"

#include "lists/FundListColumns.h"
#include "toolkit/TextHelpers.h"

#include <string>

namespace fs {

int FindCodeRow(const FundList& list, std::string_view code) {
    // The fixed layout rather than the live map: before start-up the map
    // would point at column 0, the row numbers.
    const int codeColumn = FundListColumns::Layout().code;
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.cell(row, codeColumn) == code) {
            return row;
        }
    }
    return -1;
}

void SelectOnlyRow(FundList& list, int row) {
    list.clearSelection();
    list.setCurrentRow(row);
    list.setSelected(row, true);
}

int FindOrAdd(FundList& list, std::string_view text, const AddFundsAtTop& add) {
    if (!IsAllDigits(text)) {
        return -1;
    }
    int row = FindCodeRow(list, text);
    if (row < 0) {
        if (add) {
            add(list, {std::string(text)});
        }
        row = list.rowCount() > 0 ? 0 : -1;
    }
    if (row >= 0) {
        SelectOnlyRow(list, row);
    }
    return row;
}

} // namespace fs
