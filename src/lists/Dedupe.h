#pragma once

#include "lists/FundList.h"

#include <string>
#include <string_view>

namespace fs {

// Removes every later row whose column 1 (the code) repeats an earlier row's;
// the first occurrence and the order of the rest stay.
void DedupeList(FundList& list);

// Removes every line whose key (the part before its first ",") repeats an
// earlier line's, so the first entry of a code keeps its quantity and price.
// An empty line and a line of only commas both have the empty key. The
// remaining lines are joined by "\r\n"; a text that ended with a line break
// still does.
std::string DedupeLines(std::string_view text);

// Cuts every line to its code (first six characters), removes repeated
// lines, keeping the first, and writes each remaining line followed by
// "\r\n".
std::string CutAndDedupeLines(std::string_view text);

} // namespace fs
