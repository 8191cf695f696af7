#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fs {

// The value of a hex digit of either case, or -1.
inline int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The value of `count` (at most 7) hex digits at `pos`, or -1 when the text
// ends first or one of them is not a hex digit.
inline std::int32_t HexValueAt(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos > text.size() || count > text.size() - pos) {
        return -1;
    }
    std::int32_t value = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const int digit = HexDigitValue(text[pos + k]);
        if (digit < 0) {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

// The UTF-16 unit of a "\uXXXX" escape at `pos`, or -1 when there is none.
inline std::int32_t UnicodeEscapeAt(std::string_view text, std::size_t pos) {
    return pos + 1 < text.size() && text[pos] == '\\' && text[pos + 1] == 'u' ? HexValueAt(text, pos + 2, 4)
                                                                              : -1;
}

} // namespace fs
