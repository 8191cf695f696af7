#include "toolkit/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace fs {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text of a value with at most six decimals and fifteen digits, the
// figures fund tables hold (returns with two decimals, net values with
// four), written straight from its digits; false for any other value.
//
// It is the "%.15g" text: when whole ÷ 10^decimals, both exact, divides to
// the value itself, the value is the double nearest that decimal, which
// has at most fifteen significant digits; a double lies closer to it than
// half a unit of the fifteenth digit, so rounding to fifteen digits gives
// back exactly that decimal, in fixed notation since the value lies
// between 1e-4 and 1e15.
bool ShortDecimalText(double value, std::string& text) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e15)) {
        return false;
    }
    double scale = 1;
    for (int decimals = 0; decimals <= 6; ++decimals, scale *= 10) {
        const double scaled = magnitude * scale;
        if (scaled >= 1e15) {
            return false;
        }
        const double whole = std::round(scaled);
        if (whole / scale != magnitude) {
            continue;
        }
        char digits[24];
        int length = 0;
        for (auto rest = static_cast<std::uint64_t>(whole); rest > 0 || length <= decimals; rest /= 10) {
            digits[length++] = static_cast<char>('0' + rest % 10);
        }
        // The first match has the fewest decimals, so no zero ends it.
        text.clear();
        if (value < 0) {
            text += '-';
        }
        for (int k = length - 1; k >= 0; --k) {
            text += digits[k];
            if (k == decimals && k > 0) {
                text += '.';
            }
        }
        return true;
    }
    return false;
}

// Length of the leading decimal number (sign, digits, one point, exponent).
std::size_t NumberPrefixLength(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            ++j;
        }
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) {
                ++j;
            }
            i = j;
        }
    }
    return i;
}

} // namespace

namespace {

// The value of a short plain decimal ("-12.34": at most 15 digits, at least
// one before the point and after it if there is one, no exponent), the way
// every return and net value of a fund list is written: the digits are an
// exact integer and the power of ten an exact double, so their quotient is
// the correctly rounded value the general conversion gives too. Empty for
// any other text.
std::optional<double> ShortDecimalValue(std::string_view text) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    i += negative ? 1 : 0;
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = 0;
    const auto take = [&] {
        const std::size_t first = i;
        while (i < text.size() && IsDigit(text[i])) {
            digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
            ++i;
        }
        count += static_cast<int>(i - first);
        return static_cast<int>(i - first);
    };
    if (take() == 0) {
        return std::nullopt;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        fraction = take();
        if (fraction == 0) {
            return std::nullopt;
        }
    }
    if (count > 15 || (i < text.size() && (text[i] == '.' || text[i] == 'e' || text[i] == 'E'))) {
        return std::nullopt;
    }
    const double value = static_cast<double>(digits) / kPowersOfTen[fraction];
    return negative ? -value : value;
}

} // namespace

double NumberOf(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() &&
           (text[start] == ' ' || text[start] == '\t' || text[start] == '\r' || text[start] == '\n')) {
        ++start;
    }
    text.remove_prefix(start);
    if (const std::optional<double> value = ShortDecimalValue(text)) {
        return *value;
    }
    const std::size_t length = NumberPrefixLength(text);
    if (length == 0) {
        return 0.0;
    }
    std::string_view number = text.substr(0, length);
    if (number.front() == '+') {
        number.remove_prefix(1);
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        return number.front() == '-' ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    }
    if (result.ec != std::errc()) {
        return 0.0;
    }
    return value;
}

std::int64_t WholeNumberOf(std::string_view text) {
    const double value = std::trunc(NumberOf(text));
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 9.2233720368547758e18) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -9.2233720368547758e18) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

std::string FormatNumber(double value) {
    if (!std::isfinite(value)) {
        return {};
    }
    if (value == 0.0) {
        return "0"; // also folds -0
    }
    // Same text as printf's "%.15g", several times faster: the ranking
    // formats hundreds of thousands of cells per fill.
    std::string text;
    if (ShortDecimalText(value, text)) {
        return text;
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

std::string FormatNumber(std::int64_t value) {
    return std::to_string(value);
}

} // namespace fs
