#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fs {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One character of a UTF-8 text, or one ill-formed piece of it. An ill-formed
// piece is the longest start of a sequence that could still have become valid
// (at least one byte), so that every broken spot is one replacement
// character, the way the Unicode standard recommends.
struct Utf8Char {
    char32_t codePoint = kReplacementCharacter;
    std::size_t length = 0;
    bool valid = false;
};

// The character that starts at byte `pos` (pos < text.size()).
Utf8Char DecodeUtf8At(std::string_view text, std::size_t pos);

// Appends the UTF-8 bytes of a code point; surrogates and values beyond
// U+10FFFF are written as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// The first `count` characters of the text (all of it when shorter); an
// ill-formed piece counts as one character.
std::string_view FirstCharacters(std::string_view text, std::size_t count);

// True when `pos` is the end of the text or a byte that can begin a
// character, so a match there cannot cut a character in two.
inline bool IsUtf8Boundary(std::string_view text, std::size_t pos) {
    return pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
}

} // namespace fs
