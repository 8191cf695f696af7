/*
 * Turns the cells of one list column into comparison keys of one of three kinds: number, GBK text
 * or a packed date-time. It then stable-sorts the row indices by those keys and hands the order to
 * the list in one reorder call. Every key starts from the cell with ASCII blanks and ideographic
 * spaces trimmed at both ends. Dates are parsed into six parts, checked against the calendar and
 * packed into one int64, so plain integer comparison orders them.
 */
#include "ranking/ColumnSort.h"

#include "lists/FundList.h"
#include "toolkit/Encoding.h"
#include "toolkit/NumberText.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace fs {

namespace {

constexpr std::string_view kIdeographicSpace = "\u3000";
// The key of every unreadable date; as the lowest int64 it sorts before every real key when
// ascending.
constexpr std::int64_t kUnreadableDate = std::numeric_limits<std::int64_t>::min();

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool IsAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Strips ASCII blanks and the ideographic space from both ends, in any mix, until neither end
// starts with one.
std::string_view Trimmed(std::string_view text) {
    for (;;) {
        if (!text.empty() && IsAsciiBlank(text.front())) {
            text.remove_prefix(1);
        } else if (text.starts_with(kIdeographicSpace)) {
            text.remove_prefix(kIdeographicSpace.size());
        } else {
            break;
        }
    }
    for (;;) {
        if (!text.empty() && IsAsciiBlank(text.back())) {
            text.remove_suffix(1);
        } else if (text.ends_with(kIdeographicSpace)) {
            text.remove_suffix(kIdeographicSpace.size());
        } else {
            break;
        }
    }
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the date separator at the start of `text`, 0 when there is
// none: the ASCII ones and the Chinese unit characters of written dates.
std::size_t SeparatorLength(std::string_view text) {
    static constexpr std::array<std::string_view, 12> kSeparators = {"-",  "/",  ".",  ":",  " ",  "T",
                                                                     "年", "月", "日", "时", "分", "秒"};
    for (std::string_view separator : kSeparators) {
        if (text.starts_with(separator)) {
            return separator.size();
        }
    }
    return 0;
}

bool IsLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, std::int64_t month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) {
        return 29;
    }
    // Only KeyOf calls this, and only after its && chain has checked that the month is 1..12, so
    // the index month - 1 stays inside the table.
    return kDays[static_cast<std::size_t>(month - 1)];
}

// Year, month, day, hour, minute, second.
using DateParts = std::array<std::int64_t, 6>;

// Example: {2021, 1, 5, 9, 30, 0} gives 20210105093000. Any part outside its calendar range, such
// as 30 February or a year below 100, makes the whole date unreadable.
std::int64_t KeyOf(const DateParts& p) {
    const bool valid = p[0] >= 100 && p[0] <= 9999 && p[1] >= 1 && p[1] <= 12 && p[2] >= 1 &&
                       p[2] <= DaysInMonth(p[0], p[1]) && p[3] >= 0 && p[3] < 24 && p[4] >= 0 && p[4] < 60 &&
                       p[5] >= 0 && p[5] < 60;
    if (!valid) {
        return kUnreadableDate;
    }
    // The year leads with its four digits, every later part takes two.
    std::int64_t key = 0;
    for (std::int64_t part : p) {
        key = key * 100 + part;
    }
    return key;
}

std::int64_t DigitsValue(std::string_view digits) {
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// "20211119" and "20211119093000".
std::int64_t CompactDateKey(std::string_view digits) {
    // Only these two lengths are accepted. The loop reads two digits each from offset 4: the month
    // and day, and with 14 digits also the hour, minute and second. The rest stay 0, so "20211119"
    // gives 20211119000000.
    if (digits.size() != 8 && digits.size() != 14) {
        return kUnreadableDate;
    }
    DateParts parts{};
    parts[0] = DigitsValue(digits.substr(0, 4));
    for (std::size_t i = 1; 4 + 2 * i <= digits.size(); ++i) {
        parts[i] = DigitsValue(digits.substr(2 + 2 * i, 2));
    }
    return KeyOf(parts);
}

template <typename Key> std::vector<int> StableOrder(const std::vector<Key>& keys, bool ascending) {
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Descending sorts with the reversed comparison rather than reversing an
    // ascending order, so equal keys keep their order either way.
    if (ascending) {
        std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
            return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
            return keys[static_cast<std::size_t>(b)] < keys[static_cast<std::size_t>(a)];
        });
    }
    return order;
}

template <typename Key, typename KeyOfCell>
std::vector<int> OrderBy(const FundList& list, int column, bool ascending, KeyOfCell keyOf) {
    std::vector<Key> keys;
    keys.reserve(static_cast<std::size_t>(list.rowCount()));
    for (int row = 0; row < list.rowCount(); ++row) {
        keys.push_back(keyOf(list.cell(row, column)));
    }
    return StableOrder(keys, ascending);
}

} // namespace

SortKind FundListColumnKind(int column) {
    switch (column) {
    case 2:
    case 22:
    case 23:
    case 24:
    case 25:
    case 43:
        return SortKind::Text;
    case 4:
        return SortKind::Date;
    default:
        return SortKind::Number;
    }
}

SortKind HomeListColumnKind(int column) {
    return column == 2 ? SortKind::Text : SortKind::Number;
}

double NumberSortKey(std::string_view cell) {
    // A NaN from NumberOf counts as 0, so such cells sort among the zeros instead of breaking the
    // ordering.
    const double value = NumberOf(Trimmed(cell));
    return std::isnan(value) ? 0.0 : value;
}

std::string TextSortKey(std::string_view cell) {
    const std::string_view text = Trimmed(cell);
    std::string gbk = Utf8ToGbk(text);
    // When the GBK conversion gives nothing for non-empty text, the trimmed UTF-8 bytes become the
    // key, so the cell does not sort as an empty one.
    if (gbk.empty() && !text.empty()) {
        return std::string(text);
    }
    return gbk;
}

std::int64_t DateSortKey(std::string_view cell) {
    const std::string_view text = Trimmed(cell);
    if (text.empty()) {
        return kUnreadableDate;
    }
    // An all-digit cell is read only as a compact date; "2021" alone, with four digits, is
    // unreadable.
    if (std::all_of(text.begin(), text.end(), IsDigit)) {
        return CompactDateKey(text);
    }
    DateParts parts{};
    std::size_t count = 0;
    std::size_t i = 0;
    // Digit runs fill the parts in order, and any listed separator between them is skipped. So
    // "2021/1/5 9:30" gives 2021, 1, 5, 9, 30 and a second of 0. Any other character makes the
    // cell unreadable.
    while (i < text.size()) {
        if (IsDigit(text[i])) {
            const std::size_t start = i;
            while (i < text.size() && IsDigit(text[i])) {
                ++i;
            }
            // More than six parts, or a part too long for any of them, is no date.
            if (count == parts.size() || i - start > 4) {
                return kUnreadableDate;
            }
            parts[count++] = DigitsValue(text.substr(start, i - start));
            continue;
        }
        const std::size_t length = SeparatorLength(text.substr(i));
        if (length == 0) {
            return kUnreadableDate;
        }
        i += length;
    }
    // A date needs at least a year, month and day; missing time parts stay 0.
    if (count < 3) {
        return kUnreadableDate;
    }
    return KeyOf(parts);
}

std::int64_t SortListByColumn(FundList& list, int column, SortKind kind, bool ascending) {
    // Timed with the steady clock, covering key building, sorting and the reorder.
    const std::int64_t start = NowMs();
    std::vector<int> order;
    switch (kind) {
    case SortKind::Number:
        order = OrderBy<double>(list, column, ascending, NumberSortKey);
        break;
    case SortKind::Text:
        order = OrderBy<std::string>(list, column, ascending, TextSortKey);
        break;
    case SortKind::Date:
        order = OrderBy<std::int64_t>(list, column, ascending, DateSortKey);
        break;
    }
    list.reorder(order);
    return NowMs() - start;
}

// Function-local statics: each is one object for the whole run, created at -1 (descending) on the
// first call.
SortDirection& SharedSortDirection() {
    static SortDirection direction;
    return direction;
}

SortDirection& SecondarySortDirection() {
    static SortDirection direction;
    return direction;
}

} // namespace fs
