#pragma once

#include "platform/TableLayout.h"

#include <string>
#include <vector>

namespace fs {

// The records of one table in memory. A record's numbers lie side by side in
// one array and its texts in another, so a record read in any order (the
// sorted write, the ranking's read of a whole record) touches a few cache
// lines, and 20,000 records cost two allocations rather than 400,000 values.
// Fields are numbered from 1 and records from 0; callers check both.
class TableRecords {
public:
    explicit TableRecords(const TableLayout& layout);

    int Count() const { return count_; }
    bool IsText(int field) const { return slots_[static_cast<std::size_t>(field - 1)].isText; }

    const std::string& Text(int field, int record) const { return texts_[TextIndex(field, record)]; }
    double Number(int field, int record) const { return numbers_[NumberIndex(field, record)]; }
    void SetText(int field, int record, std::string text) {
        texts_[TextIndex(field, record)] = std::move(text);
    }
    void SetNumber(int field, int record, double number) { numbers_[NumberIndex(field, record)] = number; }

    // Text fields empty, number fields without value (NaN).
    void AppendBlank();
    void Clear();
    void Reserve(int records);

    // The records in the order of `order` (indexes into this table).
    TableRecords Reordered(const std::vector<int>& order) const;

private:
    TableRecords() = default;

    struct Slot {
        bool isText = false;
        std::size_t index = 0; // among the record's texts or numbers
    };
    std::size_t TextIndex(int field, int record) const {
        return static_cast<std::size_t>(record) * textsPerRecord_ +
               slots_[static_cast<std::size_t>(field - 1)].index;
    }
    std::size_t NumberIndex(int field, int record) const {
        return static_cast<std::size_t>(record) * numbersPerRecord_ +
               slots_[static_cast<std::size_t>(field - 1)].index;
    }

    std::vector<Slot> slots_;
    std::size_t textsPerRecord_ = 0;
    std::size_t numbersPerRecord_ = 0;
    std::vector<std::string> texts_;
    std::vector<double> numbers_;
    int count_ = 0;
};

} // namespace fs
