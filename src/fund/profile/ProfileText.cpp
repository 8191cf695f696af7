/*
 * Turns a tenure text, a double and a float into cell text, using FormatNumber for the first two.
 */
#include "fund/profile/ProfileText.h"

#include "toolkit/NumberText.h"
#include "toolkit/TextHelpers.h"

#include <charconv>
#include <cmath>

namespace fs {

std::string TenureDays(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    if (text.find("年") == std::string_view::npos) {
        // Without "年" only the days before "天" count: "200天" gives 200.
        return FormatNumber(WholeNumberOf(TextBefore(text, "天")));
    }
    const std::int64_t years = WholeNumberOf(TextBefore(text, "年"));
    const std::int64_t days = WholeNumberOf(TextAfterLast(text, "又"));
    return FormatNumber(years * 365 + days);
}

std::string RoundedText(double value) {
    if (!std::isfinite(value)) {
        return {};
    }
    return FormatNumber(std::round(value * 100) / 100);
}

std::string FloatText(float value) {
    if (!std::isfinite(value)) {
        return {};
    }
    // Zero, negative zero included, is written "0" and never "-0".
    if (value == 0.0F) {
        return "0";
    }
    char buffer[32];
    // to_chars with no format gives the shortest text that reads back as the same float; 32 bytes
    // hold any float.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace fs
