/*
 * Parses numeric command-line values with std::from_chars, which accepts no leading spaces or "+"
 * and must use up the whole text. Any failure, leftover character or value outside the allowed set
 * yields nullopt.
 */
#include "cli/NumberArgument.h"

#include <charconv>
#include <cmath>

namespace fs::cli {

std::optional<int> ParseIntInRange(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // "12x" fails because parsing stops before the end, a value too large for int fails with
    // result_out_of_range, and "0" fails whenever low is 1.
    if (text.empty() || result.ec != std::errc() || result.ptr != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseDecimal(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars accepts "inf" and "nan"; isfinite turns both away.
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace fs::cli
