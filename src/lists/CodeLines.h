#pragma once

#include <string>
#include <string_view>
#include <vector>

// The entries of the batch-query box and of the code file: one entry per
// line, lines separated by "\r\n"; an entry is a fund code, optionally
// followed by "," quantity "," price (and "," purchase date).
namespace fs {

inline constexpr std::string_view kLineBreak = "\r\n";

// The lines of a text. A final "\r\n" ends the last line instead of starting
// an empty one, so "a\r\nb\r\n" and "a\r\nb" both hold the lines a and b,
// while "a\r\n\r\nb" holds a, the empty line and b. The views point into
// `text`.
std::vector<std::string_view> CodeLines(std::string_view text);

// Whether the text ends with a line break, which CodeLines does not keep.
bool EndsWithLineBreak(std::string_view text);

// 0 for the empty text; otherwise the number of line feeds, plus one when
// the text does not end with a line feed.
int LineCount(std::string_view text);

// The code of an entry: its first six characters.
std::string CodeOfLine(std::string_view line);

// The part of an entry before its first "," (all of it without a comma).
std::string_view BeforeFirstComma(std::string_view line);

} // namespace fs
