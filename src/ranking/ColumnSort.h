#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fs {

class FundList;

// How the cells of a column compare.
//  Number: their decimal values (empty or non-numeric text is 0).
//  Text: their bytes in GBK, case-sensitive, so Chinese names fall in the
//        order Windows users know.
//  Date: the date-times they denote ("2021-11-19", "2021/1/5 9:30",
//        "2021年11月19日", "20211119"); unreadable text is the earliest.
enum class SortKind { Number, Text, Date };

// The kind of a column of the 76- and 52-column fund lists: text for the
// name, rank drift 5, trend code, the two themes and column 43; date for the
// net-value date (column 4); number for every other column, 序号 included.
SortKind FundListColumnKind(int column);

// The kind of a column of the 16-column home list, whose columns are the
// fund table's fields: text for the name, number for the others (its column
// 4 is the day change, not a date).
SortKind HomeListColumnKind(int column);

// The comparison key of one cell, leading and trailing blanks removed.
// Exposed for the tests and for lists that sort outside a FundList.
double NumberSortKey(std::string_view cell);
std::string TextSortKey(std::string_view cell);
// yyyyMMddhhmmss as one number; the lowest int64 for unreadable text.
std::int64_t DateSortKey(std::string_view cell);

// Reorders the rows of the list by the cells of `column`, ascending or
// descending, as one bulk change. Rows move whole: every cell, the selection
// and the current row go with their row, so the row that was selected is
// selected again wherever it lands. Rows with equal keys keep their relative
// order. Column 0 is not renumbered. Returns the milliseconds taken.
std::int64_t SortListByColumn(FundList& list, int column, SortKind kind, bool ascending);

// The direction of a heading-click sort: -1 or below means descending, above
// 0 ascending; flipped (negated) after every sort, so clicks alternate.
class SortDirection {
public:
    explicit SortDirection(int value = -1) : value_(value) {}
    int value() const { return value_; }
    bool ascending() const { return value_ > 0; }
    void flip() { value_ = -value_; }
    void reset(int value = -1) { value_ = value; }

private:
    int value_;
};

// The one direction shared by the ranking, my-query and portfolio lists: a
// click on any of them continues the others' alternation. UI thread.
SortDirection& SharedSortDirection();

// The direction of the home and popularity lists, separate from the shared
// one but alternating the same way. UI thread.
SortDirection& SecondarySortDirection();

} // namespace fs
