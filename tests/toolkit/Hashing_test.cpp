/*
 * Checks Base64Encode against the RFC 4648 examples, padding included, and checks that it never
 * wraps lines. Also checks Md5Hex in lower and upper case and in its 16-digit short form.
 */
#include "toolkit/Hashing.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace std::string_literals;

namespace fs {
namespace {

TEST(HashingTest, Base64EncodeFollowsRfc4648) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFF\xFE\0"s, "//4A"},
        {"基金", "5Z+66YeR"},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Base64Encode(bytes), text);
    }
}

// 300 input bytes make 100 groups of three, so the output is exactly 400 characters. A wrapping
// encoder would add line breaks and change that length.
TEST(HashingTest, Base64EncodeWritesNoLineBreaks) {
    const std::string encoded = Base64Encode(std::string(300, 'x'));
    EXPECT_EQ(encoded.size(), 400u);
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
}

// The second argument selects upper case. The third selects the short form, which must be the
// middle 16 of the 32 hex digits (offset 8).
TEST(HashingTest, Md5Hex) {
    const struct {
        std::string bytes;
        std::string lower;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The upper-case expectation is built from the lower-case one, so each case needs only one
        // literal.
        std::string upper = c.lower;
        for (char& ch : upper) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        EXPECT_EQ(Md5Hex(c.bytes), c.lower);
        EXPECT_EQ(Md5Hex(c.bytes, true), upper);
        EXPECT_EQ(Md5Hex(c.bytes, false, true), c.lower.substr(8, 16));
        EXPECT_EQ(Md5Hex(c.bytes, true, true), upper.substr(8, 16));
    }
}

} // namespace
} // namespace fs
