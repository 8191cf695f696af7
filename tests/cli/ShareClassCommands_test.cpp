/*
 * Tests how the rank and classes commands handle share classes of one fund family, using a seed
 * written as two files into a temporary data directory. With --group-classes, rank prints one row
 * per family and appends the other classes' codes to the name. This holds for sorting, filtering,
 * the spreadsheet export and the top-list file. The classes command prints the family's rows and a
 * break-even holding period, or leaves that value empty.
 */
#include "cli/CliCommands.h"
#include "cli/OutputLines.h"

#include "lists/FundListColumns.h"
#include "platform/DataDirectory.h"
#include "ranking/ShareClassSeed.h"
#include "support/TempDir.h"
#include "toolkit/Encoding.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace fs::cli {
namespace {

// Returns the field at a zero-based index, or an empty string when the line has too few tabs. For
// the last field, find returns npos and substr stops at the end of the line.
std::string Field(const std::string& line, int index) {
    std::size_t start = 0;
    for (int k = 0; k < index; ++k) {
        start = line.find('\t', start);
        if (start == std::string::npos) {
            return {};
        }
        ++start;
    }
    return line.substr(start, line.find('\t', start) - start);
}

class ShareClassCommandTest : public ::testing::Test {
protected:
    ShareClassCommandTest() {
        SetDataDirectoryOverride(home.path());
        // The fund-list columns are set up after the data directory override, and before SetUp
        // writes the seed.
        FundListColumns::Initialise();
    }
    ~ShareClassCommandTest() override { SetDataDirectoryOverride(""); }

    void SetUp() override {
        // Writes the ranking file and the fund information file that the commands read.
        ASSERT_TRUE(test::WriteShareClassSeed(home.file("paixudata.edb"), home.file("jijinxinxi.edb")));
    }
    int rank(const Arguments& args) { return RunRankCommand(args, out, err); }
    int classes(const Arguments& args) { return RunClassesCommand(args, out, err); }

    test::TempDir home;
    // Exports go to a separate temporary directory, so the *.txt listing below sees only files
    // written by the export run.
    test::TempDir exports;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ShareClassCommandTest, GroupedRankingListsFamiliesOnce) {
    ASSERT_EQ(rank({"--group-classes"}), 0) << err.str();
    const std::vector<std::string> lines = Lines(out.str());
    // Grouping folds 13 funds into 9 families, so the output has 10 lines; ungrouped it has 14.
    ASSERT_EQ(lines.size(), 10U); // headings and 9 rows of 13 funds
    EXPECT_EQ(Field(lines[1], 2), "嘉禾成长混合A (+C 000002)");
    EXPECT_EQ(Field(lines[3], 2), "嘉禾中证500ETF联接C (+A 000006)");

    // Clears the stream so the next run's lines are counted alone.
    out.str("");
    ASSERT_EQ(rank({}), 0) << err.str();
    EXPECT_EQ(Lines(out.str()).size(), 14U); // off by default
}

TEST_F(ShareClassCommandTest, SortFilterAndFilesWorkOnGroupedRows) {
    // Composite 450 to 480, lowest first: the 恒信 family (480) and the
    // feeder family (470, its C class) pass, the A class at 450 is no row.
    ASSERT_EQ(rank({"--group-classes", "--sort", "综合得分", "--ascending", "--filter", "2=450:480"}), 0)
        << err.str();
    std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 4U) << out.str();
    EXPECT_EQ(Field(lines[1], 1), "000005");
    EXPECT_EQ(Field(lines[2], 1), "000004");
    EXPECT_EQ(Field(lines[3], 2), "恒信纯债债券 (+C 000007, E 000008)");

    out.str("");
    const std::string sheet = exports.file("rank.xls");
    // The sheet and the top-two text file are written in the same run as the two printed rows.
    ASSERT_EQ(rank({"--group-classes", "--limit", "2", "--export", sheet, "--write-top", "2", "--dir",
                    exports.path()}),
              0)
        << err.str();
    const std::string table = GbkToUtf8(exports.read("rank.xls"));
    EXPECT_NE(table.find("<td>嘉禾成长混合A (+C 000002)</td>"), std::string::npos);
    // No cell ends in 000002, so the C class does not appear as a row of its own in the sheet.
    EXPECT_EQ(table.find("000002</td>"), std::string::npos);
    // Exactly one text file must appear, whatever name the command gave it.
    const QStringList files =
        QDir(QString::fromStdString(exports.path())).entryList({QStringLiteral("*.txt")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const std::string top = GbkToUtf8(exports.read(files[0].toStdString()));
    // The top file's second entry is 000003, named from the grouped row, with the parts separated
    // by 丨.
    EXPECT_NE(top.find("2 丨 000003 丨 恒信纯债债"), std::string::npos) << top;
}

TEST_F(ShareClassCommandTest, ClassesPrintsTheFamilyAndTheBreakEven) {
    ASSERT_EQ(classes({"000002"}), 0) << err.str();
    EXPECT_EQ(out.str(), "基金代码\t基金名称\t份额\t综合得分\t一年\t净值\n"
                         "000001\t嘉禾成长混合A\tA\t500\t20\t1.5\n"
                         "000002\t嘉禾成长混合C\tC\t495\t19.6\t1.495\n"
                         "持有天数临界\t137\n");
    EXPECT_NE(err.str().find("持有少于 137 天选 C，更久选 A"), std::string::npos) << err.str();

    out.str("");
    ASSERT_EQ(classes({"000001", "--fee", "0.6"}), 0) << err.str();
    EXPECT_EQ(Lines(out.str()).back(), "持有天数临界\t548"); // 0.6 ÷ 0.4 × 365 = 547.5
}

TEST_F(ShareClassCommandTest, ClassesWithoutBreakEvenLeavesItEmpty) {
    struct Case {
        const char* code;
        std::size_t lines;
    };
    // C ahead of A; a C class under a year old; a fund of its own.
    for (const Case c : {Case{"000006", 4}, Case{"000003", 5}, Case{"000005", 3}}) {
        out.str("");
        ASSERT_EQ(classes({c.code}), 0) << err.str();
        const std::vector<std::string> lines = Lines(out.str());
        EXPECT_EQ(lines.size(), c.lines) << c.code;
        EXPECT_EQ(lines.back(), "持有天数临界\t") << c.code;
    }
    // After the loop, out holds the output for 000005, a fund with no other class, so its class
    // column is empty.
    EXPECT_NE(Lines(out.str())[1].find("000005\t嘉禾中证500ETF\t\t"), std::string::npos) << out.str();
}

TEST_F(ShareClassCommandTest, ClassesRefusals) {
    EXPECT_EQ(classes({}), 2);
    EXPECT_EQ(classes({"000001", "--fee", "lots"}), 2);
    // An unknown code exits 1 instead of 2, which separates it from bad arguments.
    EXPECT_EQ(classes({"999999"}), 1);
    EXPECT_NE(err.str().find("no fund 999999"), std::string::npos) << err.str();
}

} // namespace
} // namespace fs::cli
