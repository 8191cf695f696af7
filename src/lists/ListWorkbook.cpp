#include "lists/ListWorkbook.h"

#include "toolkit/Encoding.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>

namespace fs {

namespace {

// Excel keeps 15 significant digits of a number and at most 32767 characters
// in a cell.
constexpr std::size_t kExactDigits = 15;
constexpr std::size_t kMaxCellCharacters = 32767;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text cut to Excel's cell length, counted in characters as Excel does.
std::string_view CutToCellLength(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const bool startsCharacter = (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
        if (startsCharacter && ++characters > kMaxCellCharacters) {
            return text.substr(0, pos);
        }
    }
    return text;
}

// Closes (and so writes) the workbook when the export leaves early; the
// normal path closes it itself to learn whether the file was written.
struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};
using WorkbookHandle = std::unique_ptr<lxw_workbook, WorkbookCloser>;

bool WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, std::string_view text,
               lxw_format* format) {
    if (text.empty()) {
        return true;
    }
    if (const std::optional<double> number = WorkbookNumberOf(text)) {
        return worksheet_write_number(sheet, row, column, *number, format) == LXW_NO_ERROR;
    }
    const std::string valid = IsValidUtf8(text) ? std::string(text) : RepairUtf8(text);
    const std::string cell(CutToCellLength(valid));
    return worksheet_write_string(sheet, row, column, cell.c_str(), format) == LXW_NO_ERROR;
}

bool WriteSheet(lxw_workbook* workbook, const FundList& list) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* bold = workbook_add_format(workbook);
    if (sheet == nullptr || bold == nullptr) {
        return false;
    }
    format_set_bold(bold);
    for (int column = 0; column < list.columnCount(); ++column) {
        const int width = list.column(column).width;
        const auto index = static_cast<lxw_col_t>(column);
        if (width > 0 && worksheet_set_column_pixels(sheet, index, index, static_cast<std::uint32_t>(width),
                                                     nullptr) != LXW_NO_ERROR) {
            return false;
        }
    }
    // Row by row, left to right: the streaming mode writes a row out as soon
    // as the next one begins.
    for (int column = 0; column < list.columnCount(); ++column) {
        if (!WriteCell(sheet, 0, static_cast<lxw_col_t>(column), list.column(column).heading, bold)) {
            return false;
        }
    }
    for (int row = 0; row < list.rowCount(); ++row) {
        for (int column = 0; column < list.columnCount(); ++column) {
            if (!WriteCell(sheet, static_cast<lxw_row_t>(row + 1), static_cast<lxw_col_t>(column),
                           list.cell(row, column), nullptr)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

std::optional<double> WorkbookNumberOf(std::string_view text) {
    std::size_t pos = 0;
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        ++pos;
    }
    const std::size_t integerStart = pos;
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
    }
    const std::size_t integerDigits = pos - integerStart;
    if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == '0')) {
        return std::nullopt;
    }
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fractionStart = ++pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            ++pos;
        }
        if (pos == fractionStart) {
            return std::nullopt;
        }
    }
    if (pos != text.size()) {
        return std::nullopt;
    }

    // Significant digits: a whole part's trailing zeros count (Excel would
    // show 10^18 in exponent form), a fraction's trailing zeros do not.
    std::string_view fraction = text.substr(integerStart + integerDigits);
    if (!fraction.empty()) {
        fraction.remove_prefix(1);
        fraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);
    }
    const bool wholeIsZero = text[integerStart] == '0';
    const std::size_t significant =
        wholeIsZero ? (fraction.empty() ? 0 : fraction.size() - fraction.find_first_not_of('0'))
                    : integerDigits + fraction.size();
    if (significant > kExactDigits) {
        return std::nullopt;
    }

    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    // "-0" would come back as a plain 0.
    if (value == 0 && negative) {
        return std::nullopt;
    }
    return value;
}

bool ExportListAsWorkbook(const FundList& list, const std::string& fileName) {
    const int columns = list.columnCount();
    const int rows = list.rowCount();
    if (columns <= 0 || rows <= 0 || columns > LXW_COL_MAX || rows >= LXW_ROW_MAX) {
        return false;
    }
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    WorkbookHandle workbook(workbook_new_opt(fileName.c_str(), &options));
    if (!workbook) {
        return false;
    }
    if (!WriteSheet(workbook.get(), list)) {
        // A sheet cut short is no export: close it and take the file away.
        workbook.reset();
        QFile::remove(QString::fromStdString(fileName));
        return false;
    }
    return workbook_close(workbook.release()) == LXW_NO_ERROR;
}

} // namespace fs
