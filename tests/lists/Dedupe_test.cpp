/*
 * Checks duplicate removal in the fund-code text and in the fund list. DedupeLines keeps the first
 * line of each code, figures included, and leaves the rest in order. CutAndDedupeLines first cuts
 * every line to its six-character code and ends each with CR LF. DedupeList does the same for list
 * rows, keyed on column 1.
 */
#include "lists/Dedupe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

struct TextCase {
    const char* name;
    const char* input;
    const char* expected;
};

TEST(DedupeLines, KeepsTheFirstEntryOfEachCodeWithItsFigures) {
    const TextCase cases[] = {
        {"later figures go", "000038,100,1\r\n000250,500,1.23\r\n000038,300,2\r\n",
         "000038,100,1\r\n000250,500,1.23\r\n"},
        {"bare code after priced entry", "000038,100,1\r\n000038\r\n", "000038,100,1\r\n"},
        {"order of the rest stays", "c\r\na\r\nb\r\na\r\nc", "c\r\na\r\nb"},
        {"no final break stays without", "a\r\nb", "a\r\nb"},
        {"empty lines after the first go", "a\r\n\r\nb\r\n\r\n\r\nc\r\n", "a\r\n\r\nb\r\nc\r\n"},
        {"commas only share the empty key", "a\r\n,,,\r\n\r\n,,\r\n", "a\r\n,,,\r\n"},
        {"letters are just keys", "abc,1\r\nABC,2\r\nabc,3", "abc,1\r\nABC,2"},
        {"empty", "", ""},
        {"one break", "\r\n", "\r\n"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(DedupeLines(c.input), c.expected) << c.name;
    }
}

TEST(CutAndDedupeLines, CutsToSixCharactersThenKeepsFirstOccurrences) {
    const TextCase cases[] = {
        {"figures cut off", "000038,100,1\r\n000250,500,1.23\r\n000038\r\n", "000038\r\n000250\r\n"},
        {"long codes", "0000381\r\n0000382\r\n", "000038\r\n"},
        {"last line gets a break", "000038\r\n000250", "000038\r\n000250\r\n"},
        {"one empty line kept", "\r\n000038\r\n\r\n", "\r\n000038\r\n"},
        {"comma lines", ",,,,,,,,\r\n,,,,,,\r\n", ",,,,,,\r\n"},
        {"empty", "", ""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(CutAndDedupeLines(c.input), c.expected) << c.name;
    }
}

// Its output is a fixed point: a second run must return it unchanged.
TEST(CutAndDedupeLines, RunningItTwiceChangesNothingMore) {
    const std::string once = CutAndDedupeLines("000038,1\r\n\r\n000250\r\n000038");
    EXPECT_EQ(CutAndDedupeLines(once), once);
}

// Column 2 tells the copies of a code apart: code + "#" + original row.
std::vector<std::string> Tags(const FundList& list) {
    std::vector<std::string> tags;
    // Column 2 holds the code plus the row it was first put in, so the result shows which copies
    // survived.
    for (int row = 0; row < list.rowCount(); ++row) {
        tags.emplace_back(list.cell(row, 2));
    }
    return tags;
}

TEST(DedupeList, RemovesEveryLaterCopyOfACodeAndKeepsTheFirst) {
    using Texts = std::vector<std::string>;
    const struct {
        Texts codes;
        Texts kept;
    } cases[] = {
        {{"A", "B", "A", "A"}, {"A#0", "B#1"}},
        {{"A", "B", "C"}, {"A#0", "B#1", "C#2"}},
        {{"B", "A", "B", "C", "A"}, {"B#0", "A#1", "C#3"}},
        {{"", "A", ""}, {"#0", "A#1"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        FundList list({{"序号", 40}, {"基金代码", 70}, {"基金名称", 200}});
        for (const std::string& code : c.codes) {
            const int row = list.insertRow();
            list.setCell(row, 1, code);
            list.setCell(row, 2, code + "#" + std::to_string(row));
        }
        DedupeList(list);
        EXPECT_EQ(Tags(list), c.kept);
    }
}

} // namespace
} // namespace fs
