#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text is UTF-8 inside the program; GBK exists only in the files users share
// with the older Windows tools. These helpers convert at that boundary and
// measure texts the way GBK counts them.
namespace fs {

// The GBK bytes of a UTF-8 text. A character GBK has no code for is written
// in its GB18030 form (GB18030 is byte-identical to GBK for every GBK
// character), so nothing is lost. Ill-formed UTF-8 is repaired first.
// Empty text on a conversion failure.
std::string Utf8ToGbk(std::string_view utf8);

// Reads GBK (or GB18030) bytes into UTF-8. A lone byte 0x80 is the euro sign,
// as Windows code page 936 writes it; every other undecodable byte becomes
// U+FFFD.
std::string GbkToUtf8(std::string_view bytes);

// A text file as a user may hand it to us: with a UTF-8 byte order mark or
// as valid UTF-8 it is UTF-8 (mark removed, broken sequences repaired);
// anything else is read as GBK.
std::string DecodeTextFile(std::string_view bytes);

// Every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string RepairUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// Width of one character: the number of bytes Utf8ToGbk writes for it. So
// ASCII is 1, a Chinese character 2, and a character outside GBK (an emoji,
// a rare ideograph) takes its GB18030 length, usually 4.
int GbkCharWidth(char32_t codePoint);

// Width of a UTF-8 text, equal to the size of its GBK form. An ill-formed
// piece counts as the U+FFFD it would be written as.
std::int64_t GbkWidth(std::string_view utf8);

// The longest start of the text made of whole characters whose width is at
// most maxWidth.
std::string CutToGbkWidth(std::string_view utf8, std::int64_t maxWidth);

// The text without its last n width units: its left (width - n) units. A
// character the cut would split is left out of the result.
std::string DropLastChars(std::string_view text, std::int64_t n);

// The text without its first n width units. A character the cut would split
// is dropped along with the units before it.
std::string DropFirstChars(std::string_view text, std::int64_t n);

} // namespace fs
