/*
 * Checks how the code-list text is split. LineCount counts its lines, CodeLines splits it on CR
 * LF, and CodeOfLine takes a line's code. PopularityCodesOfCodeFile gathers one code per line.
 * CodeOfLine must agree with the ranking's FundCodeKey.
 */
#include "lists/CodeLines.h"
#include "lists/RecordPopularity.h"
#include "ranking/RankingFill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

// Each line feed counts one, plus one for any text after the last. For example, "a\r\n\r\nb" has
// two line feeds and an unfinished "b", which makes 3.
TEST(CodeLines, LineCountCountsLineFeedsAndAnUnfinishedLastLine) {
    const struct {
        const char* text;
        int count;
    } cases[] = {
        {"", 0},
        {"000001", 1},
        {"000001\r\n", 1},
        {"000001\r\n000002\r\n", 2},
        {"000001\r\n000002", 2},
        {"\r\n", 1},
        {"\r\n\r\n", 2},
        {"000001\n000002\n", 2}, // line feeds alone, as the box holds them
        {"a\r\n\r\nb", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineCount(c.text), c.count) << c.text;
    }
}

TEST(CodeLines, AFinalLineBreakEndsTheLastLineWithoutStartingAnother) {
    using Lines = std::vector<std::string_view>;
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\nb\r\n", {"a\nb"}}, // only CR LF separates entries
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodeLines(c.text), c.lines) << c.text;
    }
}

TEST(CodeLines, TheCodeIsTheFirstSixCharacters) {
    const struct {
        const char* line;
        const char* code;
    } cases[] = {
        {"000038,100,1", "000038"}, {"0000381234", "000038"},           {"12", "12"}, {"", ""},
        {",,,,,,,,", ",,,,,,"},     {"基金代码甲乙丙", "基金代码甲乙"}, // as the ranking's code key
        {"12345基金", "12345基"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodeOfLine(c.line), c.code) << c.line;
        EXPECT_EQ(CodeOfLine(c.line), FundCodeKey(c.line)) << c.line;
    }
}

TEST(CodeLines, PopularityTakesTheSixCharacterCodeOfEveryLine) {
    using Codes = std::vector<std::string>;
    const struct {
        const char* file;
        Codes codes;
    } cases[] = {
        {"", {}},
        {"\r\n", {}},
        {"000038,100,1\r\n000250,500,1.23\r\n", {"000038", "000250"}},
        {"000038\r\n\r\n000250", {"000038", "", "000250"}}, // empty lines are empty codes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PopularityCodesOfCodeFile(c.file), c.codes) << c.file;
    }
}

} // namespace
} // namespace fs
