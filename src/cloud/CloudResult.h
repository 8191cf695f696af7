#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fs {

// The rows of one SELECT, read cell by cell from a current row that starts at
// the first. An empty (default) result stands for "no result": it has no rows
// and every read fails, so callers need not test it first.
class CloudResult {
public:
    using Row = std::vector<std::optional<std::string>>; // nullopt = SQL NULL

    CloudResult() = default;
    explicit CloudResult(std::vector<Row> rows) : rows_(std::move(rows)), valid_(true) {}

    // False for "no result" (the handle below 1).
    bool IsValid() const { return valid_; }
    std::int64_t RowCount() const { return static_cast<std::int64_t>(rows_.size()); }

    // The cell of the current row at a 0-based column. NULL reads as the
    // empty text; false past the last row or column.
    bool ReadText(int column, std::string& text) const;
    // The cell's whole number; false as above and for NULL or a non-number.
    bool ReadInteger(int column, std::int64_t& value) const;
    void NextRow();

private:
    const std::optional<std::string>* Cell(int column) const;

    std::vector<Row> rows_;
    std::size_t current_ = 0;
    bool valid_ = false;
};

} // namespace fs
