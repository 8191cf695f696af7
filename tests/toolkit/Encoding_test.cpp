/*
 * Checks the UTF-8/GBK text helpers: encoding to GBK with a four-byte GB18030 fallback, decoding
 * GB18030 with replacement marks, and guessing a text file's encoding from its bytes. It also
 * checks repairing and validating UTF-8, and measuring or cutting text by the size of its GBK
 * form. Several checks tie helpers to one another: the width must equal the encoded size, and a
 * repaired text must always validate.
 */
#include "toolkit/Encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace std::string_literals;

namespace fs {
namespace {

// GBK and GB18030 forms used below.
const std::string kJijinGbk = "\xBB\xF9\xBD\xF0"; // 基金
// These are the byte forms the cases expect: kSmileGb for the emoji, and kReplacementGb wherever
// ill-formed or cut-off UTF-8 is encoded.
const std::string kSmileGb = "\x94\x39\xFC\x36";  // 😀, four bytes in GB18030
const std::string kReplacementGb = "\x84\x31\xA4\x37";

// One table type serves both directions: the encode test reads utf8 to gbk, and the decode test
// reads gbk to utf8.
struct CodecCase {
    const char* name;
    std::string utf8;
    std::string gbk;
};

// Characters GBK has use its one- or two-byte forms, the euro sign included as a single byte.
// Others fall back to four-byte GB18030. Broken UTF-8 becomes one replacement per bad piece before
// encoding.
TEST(EncodingTest, Utf8ToGbkWritesGbkAndFallsBackToGb18030) {
    const CodecCase cases[] = {
        {"empty", "", ""},
        {"ascii", "fund 001", "fund 001"},
        {"chinese", "基金", kJijinGbk},
        {"mixed", "A基金1", "A" + kJijinGbk + "1"},
        {"euro is the single code-page byte", "€", "\x80"},
        {"latin letter GBK has", "é", "\xA8\xA6"},
        {"emoji outside GBK", "a😀b", "a" + kSmileGb + "b"},
        {"ill-formed byte becomes U+FFFD",
         "a\xFF"
         "b",
         "a" + kReplacementGb + "b"},
        {"cut-off character becomes U+FFFD", "a\xE5\x9F", "a" + kReplacementGb},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk);
    }
}

// A byte that cannot start a character, or a lead byte with no valid trail, yields one U+FFFD.
// Only the lead byte is consumed, so a following ASCII space survives.
TEST(EncodingTest, GbkToUtf8ReadsGb18030AndMarksBadBytes) {
    const CodecCase cases[] = {
        {"empty", "", ""},
        {"chinese", "基金", kJijinGbk},
        {"four-byte GB18030", "a😀", "a" + kSmileGb},
        {"euro byte", "€1",
         "\x80"
         "1"},
        {"byte that never starts a character", "a\uFFFDb",
         "a\xFF"
         "b"},
        {"lead byte without trail at the end", "a\uFFFD", "a\xBB"},
        {"lead byte followed by a space keeps the space", "\uFFFD b", "\x81 b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
    }
}

// Expects the trip through GBK and back to be lossless, including for characters the cases show
// need the four-byte form.
TEST(EncodingTest, GbkRoundTripLosesNothing) {
    for (const std::string text : {"基金打分器", "净值1.2345", "€ é ·", "ḿ😀𠀀"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(GbkToUtf8(Utf8ToGbk(text)), text);
    }
}

// Expected rule: with a BOM, the BOM is dropped and the rest is read as UTF-8 even when broken,
// with broken bytes repaired. Valid UTF-8 without a BOM is kept. Anything else is read as GBK.
TEST(EncodingTest, DecodeTextFileTellsUtf8FromGbk) {
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"empty", "", ""},
        {"ascii", "000001\r\n", "000001\r\n"},
        {"utf8 with bom", "\xEF\xBB\xBF基金", "基金"},
        {"utf8 without bom", "基金\r\n", "基金\r\n"},
        {"gbk", kJijinGbk + "\r\n", "基金\r\n"},
        {"bom then broken utf8 stays utf8",
         "\xEF\xBB\xBF"
         "a\xFF",
         "a\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeTextFile(c.bytes), c.text);
    }
}

// Ill-formed sequences are replaced per byte, while a valid prefix that is cut short counts as one
// piece. So an overlong pair gives two marks, an encoded surrogate three, and a code point beyond
// U+10FFFF four. IsValidUtf8 must be true exactly when repair changes nothing.
TEST(EncodingTest, RepairUtf8ReplacesEachBrokenPieceOnce) {
    const struct {
        const char* name;
        std::string bytes;
        std::string repaired;
    } cases[] = {
        {"valid text unchanged", "基金 a😀", "基金 a😀"},
        {"stray continuation byte",
         "a\x80"
         "b",
         "a\uFFFDb"},
        {"truncated three-byte character",
         "\xE5\x9F"
         "A",
         "\uFFFDA"},
        {"truncated at the end", "A\xF0\x9F\x98", "A\uFFFD"},
        {"overlong form", "\xC0\xAF", "\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"gbk bytes", kJijinGbk, "\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RepairUtf8(c.bytes), c.repaired);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.bytes == c.repaired);
        EXPECT_TRUE(IsValidUtf8(RepairUtf8(c.bytes)));
    }
}

// Width counts GBK bytes. The euro is 1, é and each curly quote are 2, and the emoji is 4. In the
// last case the cut-off character counts 4, as its replacement mark, so the total is 1 + 4 = 5.
TEST(EncodingTest, GbkWidthIsTheSizeOfTheGbkForm) {
    const struct {
        std::string text;
        std::int64_t width;
    } cases[] = {
        {"", 0},  {"abc", 3},  {"基金", 4}, {"A基金1", 6}, {"€", 1},
        {"é", 2}, {"“好”", 6}, {"😀", 4},    {"a😀b", 6},    {"a\xE5\x9F", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GbkWidth(c.text), c.width);
        EXPECT_EQ(GbkWidth(c.text), static_cast<std::int64_t>(Utf8ToGbk(c.text).size()));
    }
}

struct CutCase {
    std::string text;
    std::int64_t n;
    std::string result;
};

// Expects the longest prefix whose GBK form fits in n bytes. With n = 3, "基金abc" stops after 基
// because 金 would need bytes 3 and 4. The emoji needs 4, so n = 3 gives "". Any n of 0 or less
// gives "".
TEST(EncodingTest, CutToGbkWidthKeepsWholeCharacters) {
    const CutCase cases[] = {
        {"基金abc", 3, "基"},
        {"基金abc", 4, "基金"},
        {"基金abc", 5, "基金a"},
        {"a基", 2, "a"},
        {"a基", 3, "a基"},
        {"基金", 0, ""},
        {"基金", -1, ""},
        {"基金", 100, "基金"},
        {"😀a", 3, ""},
        {"😀a", 5, "😀a"},
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.n));
        const std::string cut = CutToGbkWidth(c.text, c.n);
        EXPECT_EQ(cut, c.result);
        // Whatever the cut returns must encode within max(n, 0) bytes.
        EXPECT_LE(static_cast<std::int64_t>(Utf8ToGbk(cut).size()), std::max<std::int64_t>(c.n, 0));
    }
}

// n counts GBK bytes from the end, and a character that is only partly covered is dropped whole.
// For "基金", n = 1 and n = 2 both remove 金, and n = 3 reaches into 基, giving "". n of 0 or less
// leaves the text as it is.
TEST(EncodingTest, DropLastCharsLeavesOutASplitCharacter) {
    const CutCase cases[] = {
        {"最大收益12.5%", 1, "最大收益12.5"},
        {"-8.02%%", 2, "-8.02"},
        {"基金", 1, "基"},
        {"基金", 2, "基"},
        {"基金", 3, ""},
        {"基金", 4, ""},
        {"基金", 9, ""},
        {"a基金", 1, "a基"},
        {"基金", 0, "基金"},
        {"基金", -3, "基金"},
        {"", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.n));
        EXPECT_EQ(DropLastChars(c.text, c.n), c.result);
    }
}

// This mirrors DropLastChars from the front. For "a基金", n = 2 covers a and half of 基, so both go
// and "金" is left. The first case drops the 8 bytes of "jsonpgz(".
TEST(EncodingTest, DropFirstCharsLeavesOutASplitCharacter) {
    const CutCase cases[] = {
        {"jsonpgz({\"gszzl\":\"1.2\"});", 8, "{\"gszzl\":\"1.2\"});"},
        {"基金", 1, "金"},
        {"基金", 2, "金"},
        {"基金", 3, ""},
        {"a基金", 2, "金"},
        {"a基金", 3, "金"},
        {"var d=[1]", 6, "[1]"},
        {"基金", 0, "基金"},
        {"基金", -1, "基金"},
        {"abc", 10, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.n));
        EXPECT_EQ(DropFirstChars(c.text, c.n), c.result);
    }
}

} // namespace
} // namespace fs
