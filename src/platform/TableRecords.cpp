/*
 * Lays records out in two flat arrays, strings and doubles, each record a fixed run of
 * textsPerRecord_ and numbersPerRecord_ entries; the constructor gives every field its offset
 * inside its run, and appending, clearing and reordering keep both arrays a whole number of
 * records long.
 */
#include "platform/TableRecords.h"

#include <limits>

namespace fs {

TableRecords::TableRecords(const TableLayout& layout) {
    slots_.reserve(layout.Fields().size());
    for (const TableField& field : layout.Fields()) {
        const bool isText = field.type == FieldType::Text;
        // Offsets count within each kind in layout order: Text, Number, Text gives text 0, number
        // 0, text 1.
        slots_.push_back(Slot{isText, isText ? textsPerRecord_++ : numbersPerRecord_++});
    }
}

void TableRecords::AppendBlank() {
    texts_.resize(texts_.size() + textsPerRecord_);
    numbers_.resize(numbers_.size() + numbersPerRecord_, std::numeric_limits<double>::quiet_NaN());
    ++count_;
}

void TableRecords::Clear() {
    texts_.clear();
    numbers_.clear();
    count_ = 0;
}

void TableRecords::Reserve(int records) {
    texts_.reserve(static_cast<std::size_t>(records) * textsPerRecord_);
    numbers_.reserve(static_cast<std::size_t>(records) * numbersPerRecord_);
}

TableRecords TableRecords::Reordered(const std::vector<int>& order) const {
    TableRecords result;
    result.slots_ = slots_;
    result.textsPerRecord_ = textsPerRecord_;
    result.numbersPerRecord_ = numbersPerRecord_;
    result.Reserve(static_cast<int>(order.size()));
    for (const int record : order) {
        // Indexes in order are not bounds-checked here; a repeated index copies that record again.
        const auto from = static_cast<std::size_t>(record);
        const auto texts = texts_.begin() + static_cast<std::ptrdiff_t>(from * textsPerRecord_);
        const auto numbers = numbers_.begin() + static_cast<std::ptrdiff_t>(from * numbersPerRecord_);
        result.texts_.insert(result.texts_.end(), texts,
                             texts + static_cast<std::ptrdiff_t>(textsPerRecord_));
        result.numbers_.insert(result.numbers_.end(), numbers,
                               numbers + static_cast<std::ptrdiff_t>(numbersPerRecord_));
    }
    // count_ follows the size of order, not this table's count.
    result.count_ = static_cast<int>(order.size());
    return result;
}

} // namespace fs
