#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace fs {

enum class FieldType { Text, Number };

struct TableField {
    std::string name; // also the column name in the table file
    FieldType type = FieldType::Text;

    bool operator==(const TableField&) const = default;
};

// The fields of a table, numbered from 1.
class TableLayout {
public:
    TableLayout() = default;
    explicit TableLayout(std::vector<TableField> fields) : fields_(std::move(fields)) {}

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    bool HasField(int number) const { return number >= 1 && number <= FieldCount(); }
    // Precondition: HasField(number).
    const TableField& Field(int number) const { return fields_[static_cast<std::size_t>(number - 1)]; }
    // The number of the field with that name; 0 when there is none.
    int FieldNumber(std::string_view name) const;
    const std::vector<TableField>& Fields() const { return fields_; }

    bool operator==(const TableLayout&) const = default;

private:
    std::vector<TableField> fields_;
};

// The value of one field: text for text fields, a number for number fields.
// A number field without a value holds NaN.
using FieldValue = std::variant<std::string, double>;

} // namespace fs
