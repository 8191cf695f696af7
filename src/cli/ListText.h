#pragma once

#include <iosfwd>
#include <string>

namespace fs {
class FundList;
}

namespace fs::cli {

// A list as tab-separated text: one line with the column headings, then one
// line per row, cells as the list shows them (tabs and line breaks inside a
// cell become blanks).
void WriteListText(std::ostream& out, const FundList& list);

// A notice text on one line: CR dropped, LF turned into a blank.
std::string OneLine(std::string text);

} // namespace fs::cli
