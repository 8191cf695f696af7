/*
 * Reads the stored rows of a CloudResult through the cursor current_. Cell checks the current row
 * and the column and returns a pointer to the stored optional cell, which ReadText and ReadInteger
 * convert; NextRow advances the cursor.
 */
#include "cloud/CloudResult.h"

#include <charconv>

namespace fs {

const std::optional<std::string>* CloudResult::Cell(int column) const {
    // Past the last row (after the final NextRow), or with a negative column, reads fail instead
    // of indexing out of range.
    if (current_ >= rows_.size() || column < 0) {
        return nullptr;
    }
    const Row& row = rows_[current_];
    if (static_cast<std::size_t>(column) >= row.size()) {
        return nullptr;
    }
    return &row[static_cast<std::size_t>(column)];
}

bool CloudResult::ReadText(int column, std::string& text) const {
    const std::optional<std::string>* cell = Cell(column);
    if (cell == nullptr) {
        return false;
    }
    text = cell->value_or(std::string());
    return true;
}

bool CloudResult::ReadInteger(int column, std::int64_t& value) const {
    const std::optional<std::string>* cell = Cell(column);
    if (cell == nullptr || !cell->has_value()) {
        return false;
    }
    const std::string& text = **cell;
    std::int64_t parsed = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, parsed);
    // Leading digits are enough: "12abc" reads as 12. Text such as "" or "abc" fails, and so does
    // a number too large for int64; on failure `value` is left untouched.
    if (result.ec != std::errc() || result.ptr == text.data()) {
        return false;
    }
    value = parsed;
    return true;
}

void CloudResult::NextRow() {
    // The cursor stops at rows_.size(), so extra NextRow calls change nothing.
    if (current_ < rows_.size()) {
        ++current_;
    }
}

} // namespace fs
