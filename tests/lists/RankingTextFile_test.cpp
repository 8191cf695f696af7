/*
 * Checks the ranking text export: the file name built from a time, the format of one line, and a
 * file holding a header and a given number of rows in GBK. Ranking fills a ranking-layout list
 * with serial number, code, name, net value, day and week figures, plus texts in columns 4 and 7
 * that must not appear. RankingTextFileTest writes into a temporary folder at the fixed time
 * kWhen, so every write there lands on kFileName and replaces the file before.
 */
#include "lists/RankingTextFile.h"

#include "lists/FundListColumns.h"
#include "support/TempDir.h"
#include "toolkit/Encoding.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

const std::string kHeader = "序号----基金代码----基金名称----基金净值----周收益----月收益\r\n";
// The line written for a row past the end of the list: every field is empty, but all separators
// remain.
const std::string kEmptyLine = " 丨  丨  丨  丨  丨  丨 \r\n";

struct Fund {
    const char* code;
    const char* name;
    const char* netValue;
    const char* day;
    const char* week;
};

// A ranking list whose columns 4 (net date) and 7 (month) hold texts that
// must not appear in the file.
FundList Ranking(const std::vector<Fund>& funds) {
    FundList list(RankingListLayout());
    for (const Fund& fund : funds) {
        const int row = list.insertRow();
        // Serial numbers start at 1, one more than the row index.
        list.setCell(row, 0, std::to_string(row + 1));
        list.setCell(row, 1, fund.code);
        list.setCell(row, 2, fund.name);
        list.setCell(row, 3, fund.netValue);
        list.setCell(row, 4, "2024-05-10");
        list.setCell(row, 5, fund.day);
        list.setCell(row, 6, fund.week);
        list.setCell(row, 7, "month");
    }
    return list;
}

// The file name carries year, month, day, hour, minute and second with zero padding, so the
// 8:05:09 time gives "080509".
const QDateTime kWhen(QDate(2024, 5, 10), QTime(8, 5, 9));
const char* const kFileName = "今日基金排行_20240510080509.txt";

TEST(RankingTextFileNameTest, CarriesTheLocalTimeToTheSecond) {
    EXPECT_EQ(RankingTextFileName(kWhen), kFileName);
    EXPECT_EQ(RankingTextFileName(QDateTime(QDate(2021, 12, 31), QTime(23, 59, 58))),
              "今日基金排行_20211231235958.txt");
}

struct LineCase {
    const char* label;
    const char* name;
    const char* cutName;
};

// The name is cut to 10 GBK bytes, never inside a character.
TEST(RankingTextLineTest, TheNameIsCutToTenBytes) {
    // Each Chinese character takes 2 GBK bytes, so five of them fill the 10 bytes. "ABC易方达" is 3 +
    // 6 = 9 bytes, and the next character would make 11, so it is left out and the line stays one
    // byte short.
    const LineCase cases[] = {
        {"chinese", "易方达蓝筹精选混合", "易方达蓝筹"},
        {"odd_width_leaves_a_character_out", "ABC易方达蓝筹精选", "ABC易方达"},
        {"short", "华夏", "华夏"},
        {"ascii", "ABCDEFGHIJKLMN", "ABCDEFGHIJ"},
        {"empty", "", ""},
    };
    for (const LineCase& c : cases) {
        const FundList list = Ranking({{"005827", c.name, "2.3456", "-1.25", "1.2"}});
        // A line holds serial, code, name, net value, day and week, each followed by " 丨 ", and
        // ends in CRLF.
        EXPECT_EQ(RankingTextLine(list, 0),
                  std::string("1 丨 005827 丨 ") + c.cutName + " 丨 2.3456 丨 -1.25 丨 1.2 丨 \r\n")
            << c.label;
    }
}

struct FileCase {
    const char* label;
    std::int64_t count;
    std::vector<std::string> lines; // after the header
};

class RankingTextFileTest : public ::testing::Test {
protected:
    std::string write(std::int64_t count) { return WriteRankingTextFile(list, count, dir.path(), kWhen); }

    FundList list = Ranking(
        {{"000001", "华夏成长混合", "1.25", "0.5", "1"}, {"110011", "易方达中小盘", "5.125", "-0.25", "-2"}});
    test::TempDir dir;
};

TEST_F(RankingTextFileTest, WritesTheHeaderAndTheFirstNRowsInGbk) {
    // A count of zero or less writes the header only. A count past the two rows pads the file with
    // empty lines, so 4 adds two of them.
    const FileCase cases[] = {
        {"zero_is_header_only", 0, {}},
        {"negative_is_header_only", -3, {}},
        {"first_row", 1, {"1 丨 000001 丨 华夏成长混 丨 1.25 丨 0.5 丨 1 丨 \r\n"}},
        {"past_the_end_gives_empty_fields",
         4,
         {"1 丨 000001 丨 华夏成长混 丨 1.25 丨 0.5 丨 1 丨 \r\n",
          "2 丨 110011 丨 易方达中小 丨 5.125 丨 -0.25 丨 -2 丨 \r\n", kEmptyLine, kEmptyLine}},
    };
    for (const FileCase& c : cases) {
        // The return value is the full path of the file written.
        ASSERT_EQ(write(c.count), dir.file(kFileName)) << c.label;
        std::string expected = kHeader;
        for (const std::string& line : c.lines) {
            expected += line;
        }
        EXPECT_EQ(dir.read(kFileName), Utf8ToGbk(expected)) << c.label;
    }
}

TEST_F(RankingTextFileTest, ASecondFileInTheSameSecondReplacesTheFirst) {
    ASSERT_FALSE(write(2).empty());
    // A second write at the same second overwrites the file: only the header from the zero-count
    // write remains.
    ASSERT_FALSE(write(0).empty());
    EXPECT_EQ(dir.read(kFileName), Utf8ToGbk(kHeader));
}

TEST_F(RankingTextFileTest, AHugeCountIsBounded) {
    // With the list empty, every line written is the empty line. The file size then shows that the
    // count was capped at kRankingTextMaxRows.
    list.clear();
    ASSERT_FALSE(write(99999999999).empty());
    const std::string bytes = dir.read(kFileName);
    const std::string gbkLine = Utf8ToGbk(kEmptyLine);
    EXPECT_EQ(bytes.size(), Utf8ToGbk(kHeader).size() + kRankingTextMaxRows * gbkLine.size());
    EXPECT_EQ(bytes.substr(bytes.size() - gbkLine.size()), gbkLine);
}

TEST_F(RankingTextFileTest, AMissingFolderFails) {
    // A folder that does not exist and an empty folder name both give an empty path instead of a
    // file.
    EXPECT_EQ(WriteRankingTextFile(list, 2, dir.file("no such folder"), kWhen), "");
    EXPECT_EQ(WriteRankingTextFile(list, 2, "", kWhen), "");
}

} // namespace
} // namespace fs
