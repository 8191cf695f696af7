#pragma once

#include "lists/FundList.h"

#include <optional>
#include <string>
#include <string_view>

// A fund list as an Excel workbook (.xlsx): one sheet, the headings in a bold
// first row, column widths as the list shows them (spacer columns stay one
// pixel wide), and every cell that is a plain number stored as a number so
// the sheet can sum and sort it.
namespace fs {

// The number a cell holds when the whole text is a plain decimal number that
// Excel keeps exactly: an optional minus, an integer part without leading
// zeros ("0" itself is fine), an optional fraction, at most 15 significant
// digits. Anything else, fund codes like "000001" among them, stays text, so
// the sheet shows what the list showed.
std::optional<double> WorkbookNumberOf(std::string_view text);

// Creates or replaces the file. Rows are streamed to disk as they are
// written, so a long list needs little memory. False when the list has no
// column or no row, when it does not fit on one sheet, or when the file
// cannot be written.
bool ExportListAsWorkbook(const FundList& list, const std::string& fileName);

} // namespace fs
