#pragma once

#include <functional>
#include <string>
#include <vector>

// Writes a list as the HTML table spreadsheet programs open as a sheet:
//
//   <table border="1">
//     <tr>
//       <th>title</th>          (one per column, only with the title row)
//     </tr>
//     <tr>
//       <td>cell</td>           (one per column, for every row)
//     </tr>
//   </table>
//
// every line ending in CR LF, the whole file in GBK. Texts go in as they
// are, without HTML escaping, as older tools reading these files expect; a
// title is cut to 259 GBK bytes and a cell to 1023, never inside a
// character.
namespace fs {

struct HtmlTableSource {
    int columnCount = 0;
    int rowCount = 0;
    std::function<std::string(int column)> title;
    std::function<std::string(int row, int column)> cell;
};

// The file's bytes; empty when the source has no column or no row.
std::string HtmlTableBytes(const HtmlTableSource& source, bool withTitleRow = true);

// Creates or empties the file and writes the table. False, without touching
// the file, when there is no column or no row; false when the file cannot
// be opened or written.
bool WriteHtmlTable(const std::string& fileName, const HtmlTableSource& source, bool withTitleRow = true);

// The same over texts in memory; a row shorter than the titles gets empty
// cells.
bool WriteHtmlTable(const std::string& fileName, const std::vector<std::string>& titles,
                    const std::vector<std::vector<std::string>>& rows, bool withTitleRow = true);

} // namespace fs
