#pragma once

#include "lists/FundList.h"

#include <string>
#include <string_view>

// Saving a fund list as a spreadsheet file. Two kinds exist: the HTML table
// in GBK that spreadsheet programs open as a sheet (what older tools read,
// saved under any name, usually .xls), and a real Excel workbook for names
// ending in .xlsx.
//
// Both kinds write a title row with every column's heading (hidden spacer
// columns included) and then every row of the list from the top. Both fail,
// without touching the file, when the list has no column or no row.
namespace fs {

enum class ListFileKind { HtmlTable, Workbook };

// Workbook for a name ending in ".xlsx" (any letter case), else the HTML
// table.
ListFileKind ListFileKindFor(std::string_view fileName);

// Creates or replaces the file with the HTML table of the list. The file is
// written as it is produced, a slice of rows at a time, so a list of tens of
// thousands of rows never exists as one text in memory. False when the list
// is empty or the file cannot be opened or written.
bool ExportListAsHtmlTable(const FundList& list, const std::string& fileName);

// The kind of file the name asks for (ListFileKindFor).
bool ExportList(const FundList& list, const std::string& fileName);

} // namespace fs
