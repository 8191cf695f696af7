#include "toolkit/JsonValueText.h"

#include "toolkit/HexDigits.h"
#include "toolkit/Utf8Scan.h"

#include <string>

namespace fs {

std::size_t DecodeJsonEscapes(char* text, std::size_t length, char before, bool decodeUnicode) {
    std::size_t read = 0;
    std::size_t write = 0;
    std::string encoded;
    while (read < length) {
        const char c = text[read];
        // A backslash in the last position has nothing to escape, so it is copied like any other
        // character.
        if (c != '\\' || read + 1 >= length) {
            text[write++] = c;
            ++read;
            continue;
        }
        const char next = text[read + 1];
        char single = 0;
        switch (next) {
        case '\\':
        case '/':
        case '"':
            single = next;
            break;
        case 'b':
            single = '\b';
            break;
        case 't':
            single = '\t';
            break;
        case 'r':
            single = '\r';
            break;
        case 'f':
            single = '\f';
            break;
        case 'n': {
            // The character in front is the last one written, or `before` at the start, so a CR
            // followed by \n yields just LF whether that CR was written or decoded.
            const char previous = write > 0 ? text[write - 1] : before;
            if (previous != '\r') {
                text[write++] = '\r';
            }
            text[write++] = '\n';
            read += 2;
            continue;
        }
        case 'u': {
            const long unit = decodeUnicode ? UnicodeEscapeAt(std::string_view(text, length), read) : -1;
            if (unit < 0) {
                break; // left as written
            }
            char32_t codePoint = static_cast<char32_t>(unit);
            read += 6;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                const long low = UnicodeEscapeAt(std::string_view(text, length), read);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    codePoint = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(low) - 0xDC00);
                    read += 6;
                }
            }
            encoded.clear();
            AppendUtf8(encoded, codePoint); // a lone surrogate becomes U+FFFD
            for (const char byte : encoded) {
                text[write++] = byte;
            }
            continue;
        }
        default:
            break;
        }
        if (single != 0) {
            text[write++] = single;
        } else {
            text[write++] = '\\';
            text[write++] = next;
        }
        read += 2;
    }
    return write;
}

JsonNumberKind ClassifyJsonNumber(std::string_view text) {
    bool first = true;
    bool isDouble = false;
    int points = 0;
    int exponents = 0;
    int signs = 0;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 32) {
            continue;
        }
        const bool digit = c >= '0' && c <= '9';
        if (first) {
            if (!digit && c != '+' && c != '-' && c != '.') {
                return JsonNumberKind::NotNumber;
            }
            isDouble = c == '.';
            first = false;
            continue;
        }
        if (digit) {
            continue;
        }
        if (c == '.') {
            ++points;
        } else if (c == 'e' || c == 'E') {
            ++exponents;
        } else if (c == '+' || c == '-') {
            ++signs;
        } else {
            return JsonNumberKind::NotNumber;
        }
        // Point, exponent and sign may each appear once after the first character, in any order:
        // "1e+5" is a Double, while "1e5e5" is not a number.
        if (points > 1 || exponents > 1 || signs > 1) {
            return JsonNumberKind::NotNumber;
        }
        isDouble = true;
    }
    if (first) {
        return JsonNumberKind::NotNumber;
    }
    return isDouble ? JsonNumberKind::Double : JsonNumberKind::Integer;
}

} // namespace fs
