/*
 * Converts between doubles and text the way JavaScript's Number-to-String and String-to-Number
 * conversions do. ScriptNumberText takes the shortest round-trip digits from std::to_chars through
 * ShortestDigits and lays them out by the ECMAScript cases. ScriptTextToNumber trims script
 * whitespace and handles hex, a sign and Infinity before std::from_chars. On a range error it
 * chooses between Infinity and zero from where the first significant digit lies.
 */
#include "toolkit/ScriptNumber.h"

#include "toolkit/ScriptValue.h"
#include "toolkit/Utf8Scan.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace fs {
namespace {

// Splits the shortest round-trip form of |value| into its digits and the
// exponent n of the ECMAScript algorithm (value = 0.digits × 10^n).
void ShortestDigits(double value, std::string& digits, int& n) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that parses back to the same double.
    // For 123.45 it writes "1.2345e+02", giving digits "12345", exponent 2 and n 3.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    digits.clear();
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    // Leaves only significant digits, and always at least one.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    if (!exponentText.empty() && exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    n = exponent + 1;
}

// Invalid bytes count as content, so trimming stops at them. `end` follows the end of the last
// non-space character.
std::string_view TrimScriptSpace(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Utf8Char c = DecodeUtf8At(text, begin);
        if (!c.valid || !(IsScriptBlank(c.codePoint) || IsScriptLineEnd(c.codePoint))) {
            break;
        }
        begin += c.length;
    }
    std::size_t end = begin;
    for (std::size_t pos = begin; pos < text.size();) {
        const Utf8Char c = DecodeUtf8At(text, pos);
        pos += c.length;
        if (!c.valid || !(IsScriptBlank(c.codePoint) || IsScriptLineEnd(c.codePoint))) {
            end = pos;
        }
    }
    return text.substr(begin, end - begin);
}

double ParseHexDigits(std::string_view digits) {
    if (digits.empty()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double value = 0;
    const auto result =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::hex);
    // from_chars in hex form would also accept a fraction or a "p" exponent, so those are refused
    // to keep integer digits only. Text left unparsed also gives NaN.
    if (result.ptr != digits.data() + digits.size() ||
        digits.find_first_of(".pP") != std::string_view::npos) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Hex text too large for a double gives Infinity.
    return result.ec == std::errc::result_out_of_range ? std::numeric_limits<double>::infinity() : value;
}

} // namespace

std::string ScriptNumberText(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    // Also covers -0, which prints as "0".
    if (value == 0) {
        return "0";
    }
    std::string result;
    if (value < 0) {
        result.push_back('-');
        value = -value;
    }
    std::string digits;
    int n = 0;
    ShortestDigits(value, digits, n);
    const int k = static_cast<int>(digits.size());
    // With 100, digits are "1", n is 3 and k is 1, giving "100". 1e21 has n 22 and falls to the
    // exponential form "1e+21".
    if (k <= n && n <= 21) {
        result += digits;
        result.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        result.append(digits, 0, static_cast<std::size_t>(n));
        result.push_back('.');
        result.append(digits, static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        result += "0.";
        result.append(static_cast<std::size_t>(-n), '0');
        result += digits;
    } else {
        result.push_back(digits[0]);
        if (k > 1) {
            result.push_back('.');
            result.append(digits, 1);
        }
        result.push_back('e');
        result.push_back(n - 1 >= 0 ? '+' : '-');
        result += std::to_string(std::abs(n - 1));
    }
    return result;
}

double ScriptTextToNumber(std::string_view text) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    text = TrimScriptSpace(text);
    // Empty or all-blank text converts to 0.
    if (text.empty()) {
        return 0;
    }
    // Checked before the sign, so "-0x10" reaches from_chars as "0x10", stops at "x" and gives
    // NaN. "0x" alone is too short for this branch and also gives NaN.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        return ParseHexDigits(text.substr(2));
    }
    bool negative = false;
    std::string_view body = text;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity") {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // from_chars takes the same decimal forms as a numeric literal, plus
    // words such as "inf" and "nan" that JavaScript does not know.
    if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.')) {
        return kNaN;
    }
    double value = 0;
    const auto result =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (result.ptr != body.data() + body.size()) {
        return kNaN;
    }
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the position of the first
        // significant digit and the exponent tell which.
        long long integerDigits = 0;
        long long fractionZeros = 0;
        bool seenPoint = false;
        bool significant = false;
        std::size_t pos = 0;
        for (; pos < body.size() && body[pos] != 'e' && body[pos] != 'E'; ++pos) {
            const char c = body[pos];
            if (c == '.') {
                seenPoint = true;
            } else if (!seenPoint) {
                significant = significant || c != '0';
                integerDigits += significant ? 1 : 0;
            } else if (!significant) {
                significant = c != '0';
                fractionZeros += significant ? 0 : 1;
            }
        }
        const long long magnitude = integerDigits > 0 ? integerDigits : -fractionZeros;
        long long exponent = 0;
        if (pos < body.size()) {
            std::string_view exponentText = body.substr(pos + 1);
            if (!exponentText.empty() && exponentText.front() == '+') {
                exponentText.remove_prefix(1);
            }
            const auto parsed =
                std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
            if (parsed.ec == std::errc::result_out_of_range) {
                // A range error means the text was not empty, so front() is valid. Halving the
                // limits keeps magnitude + exponent from overflowing.
                exponent = exponentText.front() == '-' ? std::numeric_limits<long long>::min() / 2
                                                       : std::numeric_limits<long long>::max() / 2;
            }
        }
        value = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    // The sign is applied last, so "-1e400" gives -Infinity and "-1e-400" gives -0.
    return negative ? -value : value;
}

} // namespace fs
