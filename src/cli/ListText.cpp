/*
 * Turns a FundList into tab-separated text and flattens a notice to one line. Both work one
 * character at a time. WriteField replaces tabs, CRs and LFs with blanks, so a cell cannot break
 * the column or line structure.
 */
#include "cli/ListText.h"

#include "lists/FundList.h"

#include <ostream>
#include <string_view>

namespace fs::cli {

namespace {

void WriteField(std::ostream& out, std::string_view cell) {
    for (char c : cell) {
        out << (c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
    }
}

} // namespace

// The heading line is written even when the list has no rows.
void WriteListText(std::ostream& out, const FundList& list) {
    for (int column = 0; column < list.columnCount(); ++column) {
        if (column > 0) {
            out << '\t';
        }
        WriteField(out, list.column(column).heading);
    }
    out << '\n';
    for (int row = 0; row < list.rowCount(); ++row) {
        for (int column = 0; column < list.columnCount(); ++column) {
            if (column > 0) {
                out << '\t';
            }
            WriteField(out, list.cell(row, column));
        }
        out << '\n';
    }
}

std::string OneLine(std::string text) {
    std::string line;
    // A CRLF pair becomes one blank, not two, because the CR is dropped: "a\r\nb" gives "a b".
    for (char c : text) {
        if (c == '\r') {
            continue;
        }
        line += c == '\n' ? ' ' : c;
    }
    return line;
}

} // namespace fs::cli
