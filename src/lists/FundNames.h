#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fs {

class TableStore;

struct AddNamesResult {
    // The box's new text: every line whose code the fund table holds,
    // followed by "," + the fund's name and "\r\n".
    std::string text;
    // For every line whose code the table lacks (dropped from the text): the
    // part of the line before its first ",", in order.
    std::vector<std::string> missing;
};

// Names the funds of the box's lines from the current table of `store`: a
// line's code is its first six characters, looked up as the first record
// whose code field equals it. Empty lines are dropped. The table is read
// once, so a box of a million lines costs one pass over each.
AddNamesResult AddNames(std::string_view boxText, TableStore& store);

} // namespace fs
