/*
 * Renders a table as HTML in GBK bytes and writes it to a file. HtmlTableBytes pulls each title
 * and cell through the source's callbacks and cuts each one to a GBK width. It ends every line
 * with CRLF and converts the whole text with Utf8ToGbk. WriteHtmlTable writes those bytes, and the
 * vector overload wraps titles and rows in a source for it.
 */
#include "toolkit/HtmlTableWriter.h"

#include "toolkit/Encoding.h"

#include <cstdio>
#include <memory>

namespace fs {
namespace {

// The list control hands out titles through a 260-byte buffer and cells
// through a 1024-byte one, each holding a terminating zero.
constexpr int kTitleWidth = 259;
// Widths count GBK bytes through CutToGbkWidth, so a cell of 600 Chinese characters (1200 bytes)
// keeps its first 511.
constexpr int kCellWidth = 1023;

void AppendLine(std::string& out, const std::string& line) {
    out += line;
    out += "\r\n";
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::string HtmlTableBytes(const HtmlTableSource& source, bool withTitleRow) {
    // No columns or no rows gives empty bytes, which WriteHtmlTable reports as failure without
    // creating a file; a title row alone is not written.
    if (source.columnCount <= 0 || source.rowCount <= 0) {
        return std::string();
    }
    std::string text;
    AppendLine(text, "<table border=\"1\">");
    if (withTitleRow) {
        AppendLine(text, "  <tr>");
        for (int column = 0; column < source.columnCount; ++column) {
            // A missing callback gives empty titles or cells instead of failing.
            const std::string title = source.title ? source.title(column) : std::string();
            AppendLine(text, "    <th>" + CutToGbkWidth(title, kTitleWidth) + "</th>");
        }
        AppendLine(text, "  </tr>");
    }
    for (int row = 0; row < source.rowCount; ++row) {
        AppendLine(text, "  <tr>");
        for (int column = 0; column < source.columnCount; ++column) {
            const std::string cell = source.cell ? source.cell(row, column) : std::string();
            AppendLine(text, "    <td>" + CutToGbkWidth(cell, kCellWidth) + "</td>");
        }
        AppendLine(text, "  </tr>");
    }
    AppendLine(text, "</table>");
    // Utf8ToGbk returns empty text on a conversion failure, so WriteHtmlTable returns false then
    // as well.
    return Utf8ToGbk(text);
}

bool WriteHtmlTable(const std::string& fileName, const HtmlTableSource& source, bool withTitleRow) {
    const std::string bytes = HtmlTableBytes(source, withTitleRow);
    if (bytes.empty()) {
        return false;
    }
    // Binary mode writes the CRLF line ends exactly as built.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "wb"));
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // release hands the file to an explicit fclose so its result, which includes flushing buffered
    // bytes, counts toward success; the deleter would discard it.
    return std::fclose(file.release()) == 0 && written;
}

bool WriteHtmlTable(const std::string& fileName, const std::vector<std::string>& titles,
                    const std::vector<std::vector<std::string>>& rows, bool withTitleRow) {
    HtmlTableSource source;
    // The titles set the column count. Shorter rows get empty cells, and cells past the last title
    // are never read.
    source.columnCount = static_cast<int>(titles.size());
    source.rowCount = static_cast<int>(rows.size());
    // The lambdas hold references to titles and rows; they are used only during the call below.
    source.title = [&titles](int column) { return titles[static_cast<std::size_t>(column)]; };
    source.cell = [&rows](int row, int column) {
        const std::vector<std::string>& cells = rows[static_cast<std::size_t>(row)];
        return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                               : std::string();
    };
    return WriteHtmlTable(fileName, source, withTitleRow);
}

} // namespace fs
