#pragma once

#include "lists/FundList.h"

#include <QDateTime>

#include <cstdint>
#include <string>

// The plain text file of the top of the ranking list:
// "今日基金排行_<yyyyMMddHHmmss>.txt", GBK, one header line and one line per
// fund:
//
//   序号 丨 代码 丨 名称(10 bytes) 丨 净值 丨 日 丨 周 丨
//
// The header calls the day and week columns 周收益 and 月收益; readers of
// these files are used to that.
namespace fs {

inline constexpr const char* kRankingTextHeader =
    "序号----基金代码----基金名称----基金净值----周收益----月收益\r\n";

// "今日基金排行_" + the local time as yyyyMMddHHmmss + ".txt". Two files
// written within the same second share the name.
std::string RankingTextFileName(const QDateTime& when);

// The line of one row, CR LF included (UTF-8): the fund name is cut to 10
// GBK bytes, never inside a character. A row past the end of the list gives
// a line of empty fields.
std::string RankingTextLine(const FundList& list, int row);

// How many lines past the end of the list are still written as empty ones.
// The count comes from a text box; without a bound a slip of the finger
// (99999999999) would fill the disk.
inline constexpr std::int64_t kRankingTextMaxRows = 100000;

// Writes the header and the lines of rows 0 to count - 1 (none for count <=
// 0; count is bounded by the larger of the list's row count and
// kRankingTextMaxRows) into `directory`, replacing a file of the same name.
// Returns the file's path, or the empty text when the file could not be
// written (the folder is missing, say).
std::string WriteRankingTextFile(const FundList& list, std::int64_t count, const std::string& directory,
                                 const QDateTime& when = QDateTime::currentDateTime());

} // namespace fs
