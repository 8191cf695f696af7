#pragma once

#include <string>
#include <string_view>

// The saved code file "jj.txt" in the data directory: the user's fund codes,
// one entry per line, kept in GBK like the files of the Windows tools that
// share it.
namespace fs {

inline constexpr std::string_view kCodeFileName = "jj.txt";

// The code file's path in the data directory.
std::string CodeFilePath();

// The file's text as UTF-8, its lines separated by "\r\n". GBK, UTF-8 and
// UTF-8 with a byte order mark are all read; a line feed without a carriage
// return (a file edited on Linux) also ends a line. A missing or unreadable
// file gives the empty text.
std::string ReadCodeFile(const std::string& path = CodeFilePath());

// Replaces the file's whole content with the text in GBK. The new content
// is written beside the file and renamed over it, so a failure part-way
// leaves the old file whole. False when nothing could be written.
bool WriteCodeFile(std::string_view text, const std::string& path = CodeFilePath());

} // namespace fs
