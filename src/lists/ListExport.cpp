#include "lists/ListExport.h"

#include "lists/ListWorkbook.h"
#include "toolkit/HtmlTableWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace fs {

namespace {

// Rows per slice: large enough that the per-slice work is noise, small enough
// that a slice stays well under a megabyte.
constexpr int kRowsPerSlice = 512;

// The table's first and last lines, plain ASCII and so the same in GBK.
constexpr std::string_view kTableOpening = "<table border=\"1\">\r\n";
constexpr std::string_view kTableClosing = "</table>\r\n";

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// The GBK bytes of rows first..first+count-1 as they stand inside the whole
// table: the slice is rendered as a table of its own by the table writer, and
// the opening and closing lines that belong to the whole table only are cut
// off again.
std::string SliceBytes(const FundList& list, int first, int count, bool isFirst, bool isLast) {
    HtmlTableSource source;
    source.columnCount = list.columnCount();
    source.rowCount = count;
    source.title = [&list](int column) { return list.column(column).heading; };
    source.cell = [&list, first](int row, int column) { return std::string(list.cell(first + row, column)); };
    std::string bytes = HtmlTableBytes(source, isFirst);
    if (bytes.size() < kTableOpening.size() + kTableClosing.size() ||
        std::string_view(bytes).substr(0, kTableOpening.size()) != kTableOpening ||
        !std::string_view(bytes).ends_with(kTableClosing)) {
        return std::string();
    }
    if (!isLast) {
        bytes.resize(bytes.size() - kTableClosing.size());
    }
    if (!isFirst) {
        bytes.erase(0, kTableOpening.size());
    }
    return bytes;
}

} // namespace

ListFileKind ListFileKindFor(std::string_view fileName) {
    return EndsWithIgnoringCase(fileName, ".xlsx") ? ListFileKind::Workbook : ListFileKind::HtmlTable;
}

bool ExportListAsHtmlTable(const FundList& list, const std::string& fileName) {
    const int rows = list.rowCount();
    if (list.columnCount() <= 0 || rows <= 0) {
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "wb"));
    if (!file) {
        return false;
    }
    bool written = true;
    for (int first = 0; first < rows && written; first += kRowsPerSlice) {
        const int count = std::min(kRowsPerSlice, rows - first);
        const std::string bytes = SliceBytes(list, first, count, first == 0, first + count == rows);
        written = !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    }
    return std::fclose(file.release()) == 0 && written;
}

bool ExportList(const FundList& list, const std::string& fileName) {
    switch (ListFileKindFor(fileName)) {
    case ListFileKind::Workbook:
        return ExportListAsWorkbook(list, fileName);
    case ListFileKind::HtmlTable:
        break;
    }
    return ExportListAsHtmlTable(list, fileName);
}

} // namespace fs
