#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Cutting text out of web pages and service answers, and converting between
// the program's UTF-8 text and the UTF-16 and escaped forms services use.
//
// Positions are 1-based byte offsets into the UTF-8 text; a failed search
// gives -1. A match never begins or ends inside a character, and ignoring
// case folds the ASCII letters only.
namespace fs {

// The text between the first `left` at or after `start` and the first
// `right` after it; empty when either is missing. In both markers "#引号"
// stands for a double quote.
std::string TextBetween(std::string_view text, std::string_view left, std::string_view right, int start = 1,
                        bool ignoreCase = false);

// The text left of the marker; empty when it is missing. A start of 0 or
// more searches forwards from there (0 counts as 1); -n searches backwards
// from n-1 bytes before the end, so -1 finds the last occurrence.
std::string TextBefore(std::string_view text, std::string_view marker, int start = 1,
                       bool ignoreCase = false);

// The text right of the marker; empty when it is missing. A start of 0 or
// more searches backwards from that many bytes before the end, so 0 finds the
// last occurrence; -n searches forwards from position n.
std::string TextAfterLast(std::string_view text, std::string_view marker, int start = 0,
                          bool ignoreCase = false);

// Position of the first `part` at or after `start`, or -1. The start must lie
// within the text; an empty text or part gives -1.
int FindTextFrom(std::string_view text, std::string_view part, int start = 1, bool ignoreCase = false);

// True for a non-empty text of ASCII digits only.
bool IsAllDigits(std::string_view text);

// The text without the bytes of `blanks` at either end.
inline std::string_view TrimAny(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A service's UTF-8 answer as program text: ill-formed sequences become
// U+FFFD here, so nothing broken travels further.
std::string Utf8ToLocalText(std::string_view bytes);

// UTF-16LE bytes of a text, ending with a two-byte zero unless
// dropTerminator; empty text gives no bytes.
std::string LocalToUtf16(std::string_view text, bool dropTerminator = false);

// Text from UTF-16LE bytes. An odd last byte is ignored, a lone surrogate
// becomes U+FFFD and the text ends at the first zero unit.
std::string Utf16ToLocal(std::string_view bytes);

// As Utf16ToLocal, after skipping a leading byte order mark.
std::string Utf16BytesToText(std::string_view bytes);

// Decodes the escapes in a service text: backslash-u and %u with four hex
// digits give that UTF-16 unit (surrogate pairs joined), %XX gives the
// character U+00XX. A backslash-u without four hex digits after it is left
// as "%u". Other malformed escapes, escapes of the zero character, line
// breaks and quotes stay as they are; a carriage return at the very start
// that does not begin a CR LF is removed.
std::string UnescapeText(std::string_view text);

} // namespace fs
