#include "toolkit/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace fs {
namespace {

// The right marker is searched only after the end of the left one. "#引号" in either marker stands
// for a double quote. A start of 2 moves past the left marker at byte 1, so the second "<i>" is
// used. A start beyond the 3-byte "[a]" finds nothing.
TEST(TextHelpersTest, TextBetween) {
    const struct {
        const char* name;
        std::string text, left, right;
        int start;
        bool ignoreCase;
        std::string result;
    } cases[] = {
        {"quote placeholders", "a=\"1\"", "a=#引号", "#引号", 1, false, "1"},
        {"right marker searched after the left", "x]a[b]", "[", "]", 1, false, "b"},
        {"first left marker wins", "<i>1</i><i>2</i>", "<i>", "</i>", 1, false, "1"},
        {"start skips an earlier left marker", "<i>1</i><i>2</i>", "<i>", "</i>", 2, false, "2"},
        {"empty middle", "[]", "[", "]", 1, false, ""},
        {"chinese markers", "现任基金资产规模：12.3亿元", "现任基金资产规模：", "亿", 1, false, "12.3"},
        {"case differs", "<DIV>x</DIV>", "<div>", "</div>", 1, false, ""},
        {"ignore case", "<DIV>x</DIV>", "<div>", "</div>", 1, true, "x"},
        {"left missing", "abc", "[", "]", 1, false, ""},
        {"right missing", "[abc", "[", "]", 1, false, ""},
        {"left marker at the very end", "abc[", "[", "]", 1, false, ""},
        {"start outside the text", "[a]", "[", "]", 4, false, ""},
        {"empty marker never matches", "[a]", "", "]", 1, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextBetween(c.text, c.left, c.right, c.start, c.ignoreCase), c.result);
    }
    EXPECT_EQ(TextBetween("a=\"1\"", "a=#引号", "#引号"), "1");
}

// A positive start searches forward from that byte, with 0 acting as 1, and returns everything
// before the marker found. On "a/b/c" a start of 3 finds the slash at 4 and gives "a/b". A
// negative start counts back from the last byte, -1 being byte 5, and uses the last marker that
// ends by that byte. So -3 (byte 3) uses the slash at 2 and gives "a". In "ab--cd--ef", -4 is byte
// 7, where the second "--" only starts, so the first "--" is used.
TEST(TextHelpersTest, TextBefore) {
    const struct {
        std::string text, marker;
        int start;
        bool ignoreCase;
        std::string result;
    } cases[] = {
        {"key: value", ": ", 1, false, "key"}, {"a/b/c", "/", 1, false, "a"},
        {"a/b/c", "/", 0, false, "a"},         {"a/b/c", "/", 3, false, "a/b"},
        {"a/b/c", "/", 5, false, ""},          {"a/b/c", "/", -1, false, "a/b"},
        {"a/b/c", "/", -2, false, "a/b"},      {"a/b/c", "/", -3, false, "a"},
        {"a/b/c", "/", -5, false, ""},         {"ab--cd--ef", "--", -4, false, "ab"},
        {"a/b/c", "-", 1, false, ""},          {"基金X代码", "x", 1, true, "基金"},
        {"基金X代码", "x", 1, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.marker + " / " + std::to_string(c.start));
        EXPECT_EQ(TextBefore(c.text, c.marker, c.start, c.ignoreCase), c.result);
    }
}

// start picks which marker the text after it comes from, and positive and negative values pin
// different choices. With 0 or 1, "a/b/c" gives "c", the text after the last slash. A trailing
// marker gives "". ignoreCase folds ASCII letters, so "b." matches "B.".
TEST(TextHelpersTest, TextAfterLast) {
    const struct {
        std::string text, marker;
        int start;
        bool ignoreCase;
        std::string result;
    } cases[] = {
        {"a/b/c", "/", 0, false, "c"}, {"a/b/c", "/", 1, false, "c"},    {"a/b/c", "/", 2, false, "b/c"},
        {"a/b/c", "/", 4, false, ""},  {"a/b/c", "/", -1, false, "b/c"}, {"a/b/c", "/", -3, false, "c"},
        {"a/b/c", "/", -6, false, ""}, {"a/b/", "/", 0, false, ""},      {"var a = x=1", "=", 0, false, "1"},
        {"A.B.c", "b.", 0, true, "c"}, {"A.B.c", "b.", 0, false, ""},    {"基金=净值", "=", 0, false, "净值"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.marker + " / " + std::to_string(c.start));
        EXPECT_EQ(TextAfterLast(c.text, c.marker, c.start, c.ignoreCase), c.result);
    }
    EXPECT_EQ(TextAfterLast("a/b/c", "/"), "c");
}

// The result is the 1-based byte position of the match, or -1. "基金" takes six bytes, so "abc" is
// found at 7. A start of 0, an empty part or empty text gives -1. A match never begins or ends
// inside a multi-byte character: starting at byte 2 of "基基" finds the second one at 4. Case
// folding covers ASCII letters only.
TEST(TextHelpersTest, FindTextFrom) {
    const struct {
        const char* name;
        std::string text, part;
        int start;
        bool ignoreCase;
        int position;
    } cases[] = {
        {"ignore case finds the first", "ABCabc", "abc", 1, true, 1},
        {"exact case", "ABCabc", "abc", 1, false, 4},
        {"empty part", "ABCabc", "", 1, false, -1},
        {"empty text", "", "a", 1, false, -1},
        {"start after the first match", "abcabc", "abc", 2, false, 4},
        {"start on the last byte", "abc", "c", 3, false, 3},
        {"start beyond the text", "abc", "c", 4, false, -1},
        {"start before the text", "abc", "a", 0, false, -1},
        {"positions count utf-8 bytes", "基金abc", "abc", 1, false, 7},
        {"only ascii letters fold", "ÄBC", "äbc", 1, true, -1},
        {"start inside a character finds the next whole one", "基基", "基", 2, false, 4},
        {"no match inside a character", "基金", "\x9F\xBA", 1, false, -1},
        {"no match ending inside a character", "a基", "a\xE5", 1, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindTextFrom(c.text, c.part, c.start, c.ignoreCase), c.position);
    }
}

// Only a non-empty run of ASCII 0 to 9 counts. Signs, blanks and full-width digits do not.
TEST(TextHelpersTest, IsAllDigits) {
    const std::pair<std::string, bool> cases[] = {
        {"", false}, {"00012a", false}, {"000123", true}, {" 1", false}, {"１２", false}, {"-1", false},
    };
    for (const auto& [text, digits] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(IsAllDigits(text), digits);
    }
}

// Valid UTF-8 comes back unchanged. In the third case each of the two ill-formed bytes becomes its
// own U+FFFD.
TEST(TextHelpersTest, Utf8ToLocalTextKeepsUtf8AndRepairsIt) {
    EXPECT_EQ(Utf8ToLocalText("基金"), "基金");
    EXPECT_EQ(Utf8ToLocalText(""), "");
    EXPECT_EQ(Utf8ToLocalText("{\"n\":\"\xBB\xF9\"}"), "{\"n\":\"\uFFFD\uFFFD\"}");
}

// Output is UTF-16 code units, low byte first. Without dropTerminator a zero unit is appended, but
// empty input stays empty either way. A character above U+FFFF becomes a surrogate pair, and the
// ill-formed byte after "a" becomes U+FFFD.
TEST(TextHelpersTest, LocalToUtf16) {
    const struct {
        std::string text;
        bool dropTerminator;
        std::string bytes;
    } cases[] = {
        {"", false, ""},
        {"", true, ""},
        {"A", false, "A\0\0\0"s},
        {"A", true, "A\0"s},
        {"基金", true, "\xFA\x57\xD1\x91"},
        {"😀", false, "\x3D\xD8\x00\xDE\0\0"s},
        {"a\xFF", true, "a\0\xFD\xFF"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocalToUtf16(c.text, c.dropTerminator), c.bytes);
    }
}

// Both decoders must agree on every case. An odd last byte is ignored, decoding stops at the first
// zero unit, and a surrogate without its partner becomes U+FFFD.
TEST(TextHelpersTest, Utf16Decoding) {
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"chinese", "\xFA\x57\xD1\x91", "基金"},
        {"surrogate pair", "\x3D\xD8\x00\xDE"s, "😀"},
        {"odd last byte ignored", "A\0B"s, "A"},
        {"ends at the terminator", "A\0\0\0B\0"s, "A"},
        {"lone high surrogate",
         "\x3D\xD8"
         "A\0"s,
         "\uFFFDA"},
        {"lone low surrogate", "\x00\xDE"s, "\uFFFD"},
        {"high surrogate at the end", "A\0\x3D\xD8"s, "A\uFFFD"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf16ToLocal(c.bytes), c.text);
        EXPECT_EQ(Utf16BytesToText(c.bytes), c.text);
    }
    // Encoding and then decoding must return the text, including one that needs a surrogate pair.
    for (const std::string text : {"基金A", "a😀b"}) {
        EXPECT_EQ(Utf16ToLocal(LocalToUtf16(text)), text);
    }
}

// Only Utf16BytesToText drops a leading FF FE mark. Utf16ToLocal decodes it as U+FEFF.
TEST(TextHelpersTest, ByteOrderMarkIsSkippedOnlyByUtf16BytesToText) {
    const std::string withMark = "\xFF\xFE"
                                 "A\0"s;
    EXPECT_EQ(Utf16BytesToText(withMark), "A");
    EXPECT_EQ(Utf16ToLocal(withMark), "\uFEFF"
                                      "A");
}

TEST(TextHelpersTest, UnescapeText) {
    const struct {
        const char* name;
        std::string text;
        std::string result;
    } cases[] = {
        {"backslash-u", "\\u57fa\\u91d1", "基金"},
        {"percent-u, upper-case hex", "%u57FA%u91D1", "基金"},
        {"mixed with plain text", "A\\u57fa1", "A基1"},
        {"percent with two hex digits is U+00XX", "%41%e9", "Aé"},
        {"surrogate pair joined", "\\ud83d\\ude00", "😀"},
        {"lone high surrogate", "%uD83Dx", "\uFFFDx"},
        {"lone low surrogate", "%uDE00", "\uFFFD"},
        {"high surrogate then plain text then low", "%uD83D %uDE00", "\uFFFD \uFFFD"},
        {"backslash-u without hex comes back as %u", "\\uZZZZ", "%uZZZZ"},
        {"short percent-u falls back to nothing", "%u12", "%u12"},
        {"bad percent escapes stay", "%zz%4 100%", "%zz%4 100%"},
        {"zero character stays escaped", "%00%u0000", "%00%u0000"},
        {"apostrophe and line break unchanged", "it's\r\nok", "it's\r\nok"},
        {"curly quotes unchanged", "‘看好’", "‘看好’"},
        {"placeholder-like text unchanged", "a{$}b", "a{$}b"},
        {"leading lone CR removed", "\rabc", "abc"},
        {"leading CR LF kept", "\r\nabc", "\r\nabc"},
        {"CR before CR LF removed", "\r\r\nabc", "\r\nabc"},
        {"other backslash escapes stay for the JSON reader", "{\"a\":\"x\\\"y\\n\"}",
         "{\"a\":\"x\\\"y\\n\"}"},
        {"escaped backslash before u", "\\\\u0041", "\\A"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnescapeText(c.text), c.result);
    }
}

} // namespace
} // namespace fs
