/*
 * Tests RegexMatcher, which runs a pattern over a subject with flags for case sensitivity,
 * multi-line anchors, global search and a quote placeholder, then gives the matches and capture
 * groups by 1-based index. A table of cases compares each match text in order after Execute. The
 * other tests cover group texts and byte positions, the reset after a pattern that cannot compile,
 * the backtracking limit and the Pattern accessor. Results are read only after Execute, and a
 * failed Execute clears what an earlier call found.
 */
#include "toolkit/RegexMatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

// One table row. The four flags go, in order, to Execute's last four arguments. matches lists
// every expected match text, including the empty ones left by zero-length matches.
struct MatchCase {
    const char* name;
    const char* pattern;
    std::string subject;
    bool caseSensitive;
    bool multiLine;
    bool global;
    bool quotePlaceholder;
    std::vector<std::string> matches;
};

TEST(RegexMatcherTest, FindsMatchesWithTheScriptEngineOptions) {
    // Zero-length matches advance by one whole character. "a*" over "baaa" finds "" before b, then
    // "aaa", then "" at the end, so three matches. Over the three-byte "基" there is one empty
    // match before it and one after, never one inside it.
    const MatchCase cases[] = {
        {"fund codes in full-width brackets",
         "（(\\d{6})）",
         "易方达蓝筹（005827）与招商白酒（161725）持有",
         false,
         true,
         true,
         false,
         {"（005827）", "（161725）"}},
        {"no match", "（(\\d{6})）", "没有代码 (005827)", false, true, true, false, {}},
        {"case ignored by default", "charset", "CharSet=gbk", false, true, true, false, {"CharSet"}},
        {"case ignored for non-ASCII letters too", "é", "É", false, true, true, false, {"É"}},
        {"case sensitive when asked", "charset", "CharSet=gbk", true, true, true, false, {}},
        {"multi-line anchors at LF", "^\\w+$", "one\ntwo", false, true, true, false, {"one", "two"}},
        {"multi-line anchors at CR LF", "^\\w+$", "one\r\ntwo", false, true, true, false, {"one", "two"}},
        {"single line anchors at the ends only", "^\\w+$", "one\ntwo", false, false, true, false, {}},
        {"dollar does not match before a final line end", "two$", "two\n", false, false, true, false, {}},
        {"dot stops at CR", "a.b", "a\rb a-b", false, true, true, false, {"a-b"}},
        {"only the first without global", "\\d", "1 2 3", false, true, false, false, {"1"}},
        {"empty matches step one character on", "a*", "baaa", false, true, true, false, {"", "aaa", ""}},
        {"empty matches step over whole characters", "x*", "基", false, true, true, false, {"", ""}},
        {"digits are ASCII only", "\\d+", "１２3", false, true, true, false, {"3"}},
        {"[^] matches any character", "a[^]b", "a\nb", false, true, true, false, {"a\nb"}},
        {"[] matches nothing", "a[]", "a", false, true, true, false, {}},
        {"unicode escape", "\\u57fa金", "基金", false, true, true, false, {"基金"}},
        {"quote placeholder",
         "charset=#引号(\\w+)#引号",
         "<meta charset=\"gbk\">",
         false,
         true,
         true,
         true,
         {"charset=\"gbk\""}},
        {"placeholder kept without the flag",
         "charset=#引号(\\w+)#引号",
         "<meta charset=\"gbk\">",
         false,
         true,
         true,
         false,
         {}},
        {"ill-formed subject bytes are skipped, not fatal",
         "\\d+",
         "1\xFF"
         "2\xC3",
         false,
         true,
         true,
         false,
         {"1", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegexMatcher matcher;
        // ASSERT ends the whole test at the first failing case, so counts and texts are never
        // compared after a failed run.
        ASSERT_TRUE(matcher.Execute(c.pattern, c.subject, c.caseSensitive, c.multiLine, c.global,
                                    c.quotePlaceholder));
        ASSERT_EQ(matcher.MatchCount(), static_cast<int>(c.matches.size()));
        for (std::size_t i = 0; i < c.matches.size(); ++i) {
            // MatchText is 1-based, so table slot i is match i + 1.
            EXPECT_EQ(matcher.MatchText(static_cast<int>(i) + 1), c.matches[i]);
        }
    }
}

// Positions are 1-based UTF-8 byte offsets. "a" is byte 1 and "（" takes bytes 2 to 4, so match 1
// starts at 2 and group 1 at 5. The second group 1 starts at 18 after "）b（", and its "x" sits at
// 27.
TEST(RegexMatcherTest, SubmatchesAndPositions) {
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Execute("（(\\d{6})）(x)?", "a（005827）b（161725）x"));
    ASSERT_EQ(matcher.MatchCount(), 2);
    // SubmatchCount gives the pattern's group count, here 2. It stays the same for every match.
    EXPECT_EQ(matcher.SubmatchCount(), 2);
    const struct {
        int match;
        int submatch;
        const char* text;
        int position;
    } cases[] = {
        {1, 1, "005827", 5}, {2, 1, "161725", 18}, {2, 2, "x", 27}, {1, 2, "", -1}, // the group took no part
        {3, 1, "", -1},      {0, 1, "", -1},       {1, 0, "", -1},  {1, 3, "", -1},
    };
    // Indexes outside the matches or groups, group 0 included, give "" and -1, the same as a group
    // that took no part.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.match) + "/" + std::to_string(c.submatch));
        EXPECT_EQ(matcher.SubmatchText(c.match, c.submatch), c.text);
        EXPECT_EQ(matcher.SubmatchPosition(c.match, c.submatch), c.position);
    }
    // The two-argument Execute found both codes, so global search is on by default.
    EXPECT_EQ(matcher.MatchPosition(1), 2);
    EXPECT_EQ(matcher.MatchPosition(3), -1);
    EXPECT_EQ(matcher.MatchText(3), "");
}

// Each bad pattern makes Execute return false and leaves no matches and no groups, even though the
// previous call succeeded. The last pattern is a lone ill-formed UTF-8 byte.
TEST(RegexMatcherTest, BadPatternGivesFalseAndClearsEarlierMatches) {
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Execute("\\d", "1 2"));
    ASSERT_EQ(matcher.MatchCount(), 2);
    for (const char* pattern : {"(", "[a-", "a{2,1}", "(?<", "\xFF"}) {
        SCOPED_TRACE(pattern);
        EXPECT_FALSE(matcher.Execute(pattern, "1 2"));
        EXPECT_EQ(matcher.MatchCount(), 0);
        EXPECT_EQ(matcher.SubmatchText(1, 1), "");
        EXPECT_EQ(matcher.SubmatchCount(), 0);
    }
}

TEST(RegexMatcherTest, RunawayPatternEndsWithoutHanging) {
    // Nested quantifiers over a subject that cannot match backtrack
    // exponentially; the match limit stops the search, keeping what was found.
    RegexMatcher matcher;
    // The first alternative matches "1" before the nested group starts its search of the run of
    // a's. That match survives the limit, and Execute still returns true.
    EXPECT_TRUE(matcher.Execute("^\\d|(a+)+$", "1\n" + std::string(40, 'a') + "!"));
    EXPECT_EQ(matcher.MatchCount(), 1);
}

// Pattern is empty before any Execute. Afterwards it holds the pattern as run, with each "#引号"
// turned into a double quote because the last argument is true.
TEST(RegexMatcherTest, PatternReportsThePlaceholderReplaced) {
    RegexMatcher matcher;
    EXPECT_EQ(matcher.Pattern(), "");
    matcher.Execute("a#引号b", "", false, true, true, true);
    EXPECT_EQ(matcher.Pattern(), "a\"b");
}

} // namespace
} // namespace fs
