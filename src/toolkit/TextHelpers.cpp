/*
 * Search and slicing helpers for UTF-8 text with 1-based positions, plus conversions between UTF-8
 * and little-endian UTF-16 bytes and a decoder for %XX, %uXXXX and backslash-u escapes. The public
 * search functions all go through FindFrom or FindBackward, which work on 0-based byte offsets and
 * return kMissing on failure. Both accept a match only where MatchesAt finds it on UTF-8 character
 * boundaries. All decoding of UTF-16 units, from bytes or from escapes, passes through
 * Utf16Collector, which holds back a high surrogate until the next unit shows whether it pairs, so
 * each run must end with Flush.
 */
#include "toolkit/TextHelpers.h"

#include "toolkit/Encoding.h"
#include "toolkit/HexDigits.h"
#include "toolkit/Utf8Scan.h"

#include <algorithm>
#include <cstdint>

namespace fs {

namespace {

constexpr std::size_t kMissing = std::string_view::npos;

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool MatchesAt(std::string_view text, std::string_view part, std::size_t at, bool ignoreCase) {
    if (at + part.size() > text.size()) {
        return false;
    }
    // Folding covers ASCII letters only, so an accented capital and its lowercase form never match
    // each other.
    if (ignoreCase) {
        for (std::size_t k = 0; k < part.size(); ++k) {
            if (FoldAscii(text[at + k]) != FoldAscii(part[k])) {
                return false;
            }
        }
    } else if (text.compare(at, part.size(), part) != 0) {
        return false;
    }
    // Both ends must lie on character boundaries, so a part made of the trailing bytes of a
    // multi-byte character never matches inside it.
    return IsUtf8Boundary(text, at) && IsUtf8Boundary(text, at + part.size());
}

// 0-based index of the first match at or after `from`.
std::size_t FindForward(std::string_view text, std::string_view part, std::size_t from, bool ignoreCase) {
    if (part.empty() || part.size() > text.size()) {
        return kMissing;
    }
    for (std::size_t at = from; at + part.size() <= text.size(); ++at) {
        if (!ignoreCase) {
            // For an exact search, find jumps straight to the next candidate. If that candidate
            // fails the boundary test, the loop steps one byte on and searches again.
            at = text.find(part, at);
            if (at == kMissing) {
                return kMissing;
            }
        }
        if (MatchesAt(text, part, at, ignoreCase)) {
            return at;
        }
    }
    return kMissing;
}

// 0-based index of the last match lying wholly within the first `end` bytes.
std::size_t FindBackward(std::string_view text, std::string_view part, std::int64_t end, bool ignoreCase) {
    if (part.empty() || end < static_cast<std::int64_t>(part.size())) {
        return kMissing;
    }
    const std::size_t limit = std::min(static_cast<std::size_t>(end), text.size());
    if (part.size() > limit) {
        return kMissing;
    }
    // at starts at the last position where part still fits within limit and counts down through 0.
    // The post-decrement in the test keeps the unsigned counter from wrapping. For "abcabc", "abc"
    // and end 6, the first try is 3, which matches.
    for (std::size_t at = limit - part.size() + 1; at-- > 0;) {
        if (MatchesAt(text, part, at, ignoreCase)) {
            return at;
        }
    }
    return kMissing;
}

// FindTextFrom as a 0-based index.
std::size_t FindFrom(std::string_view text, std::string_view part, std::int64_t start, bool ignoreCase) {
    // start is 1-based, so 1 is the first byte. A start of 0, a negative start or a start past the
    // last byte finds nothing.
    if (text.empty() || start < 1 || start > static_cast<std::int64_t>(text.size())) {
        return kMissing;
    }
    return FindForward(text, part, static_cast<std::size_t>(start - 1), ignoreCase);
}

// Callers write "#引号" in a marker where they mean a double quote.
std::string WithQuotes(std::string_view marker) {
    // Each occurrence becomes one quote, so the marker #引号a#引号 reads as "a" in quotes. All other
    // bytes are copied as they are.
    constexpr std::string_view kPlaceholder = "#引号";
    std::string out;
    std::size_t pos = 0;
    while (pos < marker.size()) {
        if (marker.substr(pos).starts_with(kPlaceholder)) {
            out.push_back('"');
            pos += kPlaceholder.size();
        } else {
            out.push_back(marker[pos]);
            ++pos;
        }
    }
    return out;
}

char16_t Utf16UnitAt(std::string_view bytes, std::size_t index) {
    // Units are little-endian, so the first byte of each pair is the low half. Callers must keep 2
    // * index + 1 below bytes.size().
    const auto low = static_cast<unsigned char>(bytes[2 * index]);
    const auto high = static_cast<unsigned char>(bytes[2 * index + 1]);
    return static_cast<char16_t>(low | (high << 8));
}

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

char32_t JoinSurrogates(char32_t high, char32_t low) {
    // For example, D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

void AppendUtf16Le(std::string& out, char32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

// Collects UTF-16 units into UTF-8, pairing surrogates as they arrive.
class Utf16Collector {
public:
    explicit Utf16Collector(std::string& out) : out_(out) {}

    void Unit(char32_t unit) {
        // A pendingHigh_ of 0 means nothing is waiting; this works because a high surrogate is
        // never 0.
        if (pendingHigh_ != 0) {
            if (IsLowSurrogate(unit)) {
                AppendUtf8(out_, JoinSurrogates(pendingHigh_, unit));
                pendingHigh_ = 0;
                return;
            }
            // A high surrogate followed by anything other than a low surrogate is written as
            // U+FFFD before the new unit is handled.
            Flush();
        }
        if (IsHighSurrogate(unit)) {
            pendingHigh_ = unit;
        } else {
            AppendUtf8(out_, unit); // a lone low surrogate comes out as U+FFFD
        }
    }

    // Ends a run of units: a high surrogate still waiting stands alone.
    void Flush() {
        if (pendingHigh_ != 0) {
            AppendUtf8(out_, kReplacementCharacter);
            pendingHigh_ = 0;
        }
    }

private:
    std::string& out_;
    char32_t pendingHigh_ = 0;
};

std::string DecodeUtf16Le(std::string_view bytes) {
    std::string out;
    Utf16Collector collector(out);
    // An odd last byte does not make a whole unit and is dropped.
    const std::size_t units = bytes.size() / 2;
    for (std::size_t k = 0; k < units; ++k) {
        const char16_t unit = Utf16UnitAt(bytes, k);
        // A zero unit ends the text, which is how a terminator written by LocalToUtf16 is read.
        if (unit == 0) {
            break;
        }
        collector.Unit(unit);
    }
    collector.Flush();
    return out;
}

} // namespace

int FindTextFrom(std::string_view text, std::string_view part, int start, bool ignoreCase) {
    const std::size_t at = FindFrom(text, part, start, ignoreCase);
    // The 0-based result becomes 1-based, so "c" in "abcabc" searched from 1 gives 3; no match
    // gives -1.
    return at == kMissing ? -1 : static_cast<int>(at + 1);
}

std::string TextBetween(std::string_view text, std::string_view left, std::string_view right, int start,
                        bool ignoreCase) {
    const std::string leftMarker = WithQuotes(left);
    const std::string rightMarker = WithQuotes(right);
    const std::size_t leftAt = FindFrom(text, leftMarker, start, ignoreCase);
    if (leftAt == kMissing) {
        return {};
    }
    const std::size_t middle = leftAt + leftMarker.size();
    // The right marker is searched from the first byte after the left marker, passed as a 1-based
    // start. For "a[x]b" with "[" and "]" from 1, the left match is at 1, middle is 2 and the
    // right match is at 3, giving "x". A left marker that ends the text puts the start past the
    // end, so the result is empty.
    const std::size_t rightAt =
        FindFrom(text, rightMarker, static_cast<std::int64_t>(middle) + 1, ignoreCase);
    if (rightAt == kMissing) {
        return {};
    }
    return std::string(text.substr(middle, rightAt - middle));
}

std::string TextBefore(std::string_view text, std::string_view marker, int start, bool ignoreCase) {
    std::size_t at = kMissing;
    if (start >= 0) {
        // A start of 0 counts as 1, so the search begins at the first byte.
        at = FindFrom(text, marker, start == 0 ? 1 : start, ignoreCase);
    } else {
        const std::int64_t back = -static_cast<std::int64_t>(start);
        // A negative start counts from the end: -1 lets the match reach the last byte, and -2
        // keeps it clear of the last byte. Either way, the result is everything from the start of
        // the text up to the match.
        at = FindBackward(text, marker, static_cast<std::int64_t>(text.size()) - (back - 1), ignoreCase);
    }
    if (at == kMissing) {
        return {};
    }
    // A match at the very first byte and no match at all both give empty text.
    return std::string(text.substr(0, at));
}

std::string TextAfterLast(std::string_view text, std::string_view marker, int start, bool ignoreCase) {
    std::size_t at = kMissing;
    if (start >= 0) {
        // start bytes are cut from the end before the backward search, so 0 searches the whole
        // text. A start past the length gives a negative end and no match.
        at = FindBackward(text, marker, static_cast<std::int64_t>(text.size()) - start, ignoreCase);
    } else {
        // A negative start becomes a 1-based forward start, so -3 finds the first match at or
        // after the third byte.
        at = FindFrom(text, marker, -static_cast<std::int64_t>(start), ignoreCase);
    }
    if (at == kMissing) {
        return {};
    }
    // The result leaves out the marker itself.
    return std::string(text.substr(at + marker.size()));
}

bool IsAllDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        // Only the ASCII digits 0 to 9 count; signs, blanks and any other character make the
        // result false.
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::string Utf8ToLocalText(std::string_view bytes) {
    return RepairUtf8(bytes);
}

std::string LocalToUtf16(std::string_view text, bool dropTerminator) {
    // Empty text gives empty bytes even when dropTerminator is false, so no terminator is written
    // for it.
    if (text.empty()) {
        return {};
    }
    std::string out;
    // Each input byte yields at most one 2-byte unit, since a 4-byte character yields only two
    // units; the extra 2 bytes are for the terminator.
    out.reserve(2 * text.size() + 2);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Utf8Char piece = DecodeUtf8At(text, pos);
        // Bytes that do not decode are written as U+FFFD.
        const char32_t c = piece.valid ? piece.codePoint : kReplacementCharacter;
        if (c >= 0x10000) {
            // Code points from U+10000 up become a surrogate pair. For U+1F600, subtracting
            // 0x10000 gives 0xF600; its top ten bits 0x3D give D83D and its low ten bits 0x200
            // give DE00.
            AppendUtf16Le(out, 0xD800 + ((c - 0x10000) >> 10));
            AppendUtf16Le(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            AppendUtf16Le(out, c);
        }
        pos += piece.length;
    }
    if (!dropTerminator) {
        AppendUtf16Le(out, 0);
    }
    return out;
}

std::string Utf16ToLocal(std::string_view bytes) {
    return DecodeUtf16Le(bytes);
}

std::string Utf16BytesToText(std::string_view bytes) {
    // A leading FF FE byte order mark is dropped so that it is not decoded as a character.
    if (bytes.starts_with("\xFF\xFE")) {
        bytes.remove_prefix(2);
    }
    return DecodeUtf16Le(bytes);
}

std::string UnescapeText(std::string_view text) {
    // A lone carriage return at the start is dropped, but one that begins a CRLF pair is kept.
    if (!text.empty() && text.front() == '\r' && !text.starts_with("\r\n")) {
        text.remove_prefix(1);
    }

    // Backslash-u escapes are read as %u escapes, even when no hex follows:
    // a backslash before a u stands for a percent sign.
    const auto backslashU = [text](std::size_t i) {
        return text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'u';
    };
    std::string out;
    out.reserve(text.size());
    Utf16Collector collector(out);
    std::size_t i = 0;
    while (i < text.size()) {
        // Text without escapes goes in a run at a time.
        const std::size_t special = text.find_first_of("%\\", i);
        const std::size_t runEnd = special == std::string_view::npos ? text.size() : special;
        if (runEnd > i) {
            // Flushing before plain text keeps a waiting high surrogate from pairing with an
            // escape that comes after the text.
            collector.Flush();
            out.append(text.substr(i, runEnd - i));
            i = runEnd;
            continue;
        }
        const bool percent = text[i] == '%' || backslashU(i);
        if (percent) {
            std::int32_t unit = -1;
            std::size_t length = 0;
            if (i + 1 < text.size() && text[i + 1] == 'u') {
                unit = HexValueAt(text, i + 2, 4);
                length = 6;
            }
            if (unit < 0) {
                unit = HexValueAt(text, i + 1, 2);
                length = 3;
            }
            // A zero character would end the text for every later reader.
            if (unit > 0) {
                collector.Unit(static_cast<char32_t>(unit));
                i += length;
                continue;
            }
        }
        collector.Flush();
        out.push_back(percent ? '%' : text[i]);
        ++i;
    }
    // A high surrogate still waiting at the end of the text is written as U+FFFD.
    collector.Flush();
    return out;
}

} // namespace fs
