#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace fs {

// The numeric value of a text: its longest leading decimal number after
// leading blanks ("12.5abc" is 12.5); empty or non-numeric text gives 0.
double NumberOf(std::string_view text);

// The whole number of a text: NumberOf with the fraction cut toward zero,
// clamped to the 64-bit range.
std::int64_t WholeNumberOf(std::string_view text);

// Cuts a real toward zero into a 32-bit signed integer (clamped; NaN gives 0).
// Inline: the scoring calls it for every term of every fund, and a
// re-ranking of the whole market is made of little else.
inline std::int32_t TruncToInt32(double value) {
    // The conversion cuts toward zero itself; only values outside the range
    // (NaN fails both comparisons) need more.
    if (value > -2147483649.0 && value < 2147483648.0) {
        return static_cast<std::int32_t>(value);
    }
    if (value != value) {
        return 0;
    }
    return value > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
}

// Shortest text that reads back as the same value at 15 significant digits:
// 1.25, 89, 0.3, -59. NaN and infinities give the empty text.
std::string FormatNumber(double value);
std::string FormatNumber(std::int64_t value);
inline std::string FormatNumber(int value) { return FormatNumber(static_cast<std::int64_t>(value)); }

// Comparisons with the system-wide tolerance of 0.0000001.
constexpr double kTolerance = 0.0000001;
inline bool AtLeast(double a, double b) { return a - b >= -kTolerance; }
inline bool GreaterThan(double a, double b) { return a - b > kTolerance; }
inline bool LessThan(double a, double b) { return a - b < -kTolerance; }

} // namespace fs
