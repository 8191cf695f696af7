/*
 * Decodes UTF-8 one character at a time, encodes code points back to UTF-8 and counts characters.
 * DecodeUtf8At picks the number of trailing bytes from the lead byte. It then narrows the range
 * the first trailing byte may take, and resets to 80–BF for the rest. A broken sequence therefore
 * ends at the first byte that could not continue it, and that byte is left to start the next
 * character. FirstCharacters walks the text with DecodeUtf8At and relies on every result, valid or
 * not, being at least one byte long.
 */
#include "toolkit/Utf8Scan.h"

namespace fs {

Utf8Char DecodeUtf8At(std::string_view text, std::size_t pos) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos);
    // ASCII is its own code point, e.g. 0x41 gives U+0041 with length 1.
    if (lead < 0x80) {
        return {lead, 1, true};
    }

    std::size_t trailing = 0;
    char32_t codePoint = 0;
    // Bounds of the first trailing byte exclude overlong forms, surrogates
    // and values beyond U+10FFFF before they are assembled.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because any two-byte form they start would be overlong. Worked
    // example: C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) {
            // For example, E0 80 could only encode a value below U+0800, so it fails at the second
            // byte with length 1 and the 80 is decoded on its own next.
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        // Stray continuation bytes 80–BF, C0, C1 and F5–FF cannot start a character, so each is
        // one replacement of length 1.
        return {kReplacementCharacter, 1, false};
    }

    std::size_t length = 1;
    for (std::size_t k = 0; k < trailing; ++k) {
        const std::size_t i = pos + length;
        if (i >= text.size()) {
            // The length counts the lead and the trailing bytes accepted so far, so E2 82 at the
            // end of the text is one replacement of length 2.
            return {kReplacementCharacter, length, false};
        }
        const unsigned char next = byteAt(i);
        if (next < low || next > high) {
            return {kReplacementCharacter, length, false};
        }
        low = 0x80;
        high = 0xBF;
        codePoint = (codePoint << 6) | (next & 0x3F);
        ++length;
    }
    return {codePoint, length, true};
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    // Replacing here keeps the encoder from writing surrogates, which DecodeUtf8At would reject,
    // or bytes beyond the four-byte range.
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
        codePoint = kReplacementCharacter;
    }
    // One append per character: names of thousands of funds go through here
    // a character at a time.
    char bytes[4];
    std::size_t length = 0;
    if (codePoint < 0x80) {
        bytes[length++] = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        bytes[length++] = static_cast<char>(0xC0 | (codePoint >> 6));
        bytes[length++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        bytes[length++] = static_cast<char>(0xE0 | (codePoint >> 12));
        bytes[length++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        bytes[length++] = static_cast<char>(0xF0 | (codePoint >> 18));
        bytes[length++] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    out.append(bytes, length);
}

std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    // Each step advances at least one byte, so the loop ends. A piece that would run past the end
    // cannot occur, because DecodeUtf8At stops at the text's size.
    for (std::size_t characters = 0; characters < count && end < text.size(); ++characters) {
        end += DecodeUtf8At(text, end).length;
    }
    return text.substr(0, end);
}

} // namespace fs
