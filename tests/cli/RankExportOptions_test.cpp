/*
 * Exercises the rank command's file outputs: --export writes the list to a spreadsheet file, and
 * --write-top writes a ranking text file into --dir, each printing the written path in place of
 * the list. A three-fund ranked table is seeded directly through TableStore, and file contents are
 * compared as GBK bytes. Bad options exit 2 and write nothing; a file that cannot be written, or
 * an empty list, exits 1.
 */
#include "cli/CliCommands.h"

#include "fund/FundTable.h"
#include "platform/DataDirectory.h"
#include "platform/TableStore.h"
#include "support/TempDir.h"
#include "toolkit/Encoding.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace fs::cli {
namespace {

// Only the fields seedRanked writes; every fund gets the same net value date.
struct Fund {
    const char* code;
    const char* name;
    double netValue;
    double day;
    double week;
};

// Best first, as the ranked table holds them.
const Fund kFunds[] = {
    {"000001", "华夏成长混合", 1.25, -0.5, 2},
    {"110011", "易方达中小盘", 5.125, 1, -3.5},
    {"161725", "招商中证白酒", 1.5, 0, 0.25},
};

// Steps one character past each match, so overlapping matches are counted as well.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class RankExportTest : public ::testing::Test {
protected:
    RankExportTest() { SetDataDirectoryOverride(home.path()); }
    ~RankExportTest() override { SetDataDirectoryOverride(""); }

    void seedRanked() {
        // Opens paixudata.edb with the table layout, then appends a blank record per fund and
        // fills its fields. CloseAll's result is asserted, so a failed write stops the test.
        TableStore store;
        ASSERT_TRUE(store.Open(home.file("paixudata.edb"), FundTable::Layout()));
        for (const Fund& fund : kFunds) {
            store.AppendBlank();
            store.WriteField(FundTable::Code, fund.code);
            store.WriteField(FundTable::Name, fund.name);
            store.WriteField(FundTable::NetValue, fund.netValue);
            store.WriteField(FundTable::DayChange, fund.day);
            store.WriteField(FundTable::Week, fund.week);
            store.WriteField(FundTable::NetDate, "2024-05-10");
        }
        ASSERT_TRUE(store.CloseAll());
    }
    int run(const Arguments& args) { return RunRankCommand(args, out, err); }

    test::TempDir home;
    test::TempDir exports;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(RankExportTest, ExportWritesTheHtmlTableInsteadOfPrintingTheList) {
    seedRanked();
    const std::string file = exports.file("排行.xls");
    ASSERT_EQ(run({"--limit", "2", "--export", file}), 0) << err.str();

    // With --export the list is not printed, and only the file path and a newline reach standard
    // output.
    EXPECT_EQ(out.str(), file + "\n");
    const std::string bytes = exports.read("排行.xls");
    // rfind from position 0 can match only at the start, so this checks that the file begins with
    // the table and its first headings, in GBK with CRLF line ends.
    EXPECT_EQ(
        bytes.rfind(
            Utf8ToGbk("<table border=\"1\">\r\n  <tr>\r\n    <th>序号</th>\r\n    <th>基金代码</th>\r\n"), 0),
        0u);
    EXPECT_NE(bytes.find(Utf8ToGbk("    <td>易方达中小盘</td>\r\n")), std::string::npos);
    // --limit 2 keeps the third fund, 161725, out of the file.
    EXPECT_EQ(bytes.find("161725"), std::string::npos); // past the limit
    // Three rows make up the table: the heading row and two funds. The heading row has one th per
    // column, 76 in all.
    EXPECT_EQ(Count(bytes, "  <tr>\r\n"), 3u);
    EXPECT_EQ(Count(bytes, "    <th>"), 76u);
}

TEST_F(RankExportTest, AnXlsxNameGivesAWorkbook) {
    seedRanked();
    const std::string file = exports.file("rank.XLSX");
    ASSERT_EQ(run({"--export", file}), 0) << err.str();
    // The extension is matched without regard to case; xlsx files are zip archives, which begin
    // with PK.
    EXPECT_EQ(exports.read("rank.XLSX").substr(0, 2), "PK");
}

TEST_F(RankExportTest, WriteTopWritesTheRankingTextFileIntoTheFolder) {
    seedRanked();
    ASSERT_EQ(run({"--limit", "2", "--write-top", "3", "--dir", exports.path()}), 0) << err.str();

    const QStringList files = QDir(QString::fromStdString(exports.path())).entryList(QDir::Files);
    // Exactly one file is written, named 今日基金排行_ followed by 14 digits and .txt.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^今日基金排行_\\d{14}\\.txt$")).match(files[0]).hasMatch())
        << files[0].toStdString();
    EXPECT_EQ(out.str(), exports.file(files[0].toStdString()) + "\n");
    // Names are cut to five characters and numbers print as in the list, each line ending in ' 丨 '
    // and CRLF. --write-top 3 on a two-row list adds a third line of empty cells.
    EXPECT_EQ(exports.read(files[0].toStdString()),
              Utf8ToGbk("序号----基金代码----基金名称----基金净值----周收益----月收益\r\n"
                        "1 丨 000001 丨 华夏成长混 丨 1.25 丨 -0.5 丨 2 丨 \r\n"
                        "2 丨 110011 丨 易方达中小 丨 5.125 丨 1 丨 -3.5 丨 \r\n"
                        " 丨  丨  丨  丨  丨  丨 \r\n"));
}

TEST_F(RankExportTest, BothOutputsInOneRun) {
    seedRanked();
    const std::string file = exports.file("rank.xls");
    // --write-top 0 still writes a ranking file, so the folder holds two files and two paths are
    // printed.
    ASSERT_EQ(run({"--export", file, "--write-top", "0", "--dir", exports.path()}), 0) << err.str();
    EXPECT_EQ(QDir(QString::fromStdString(exports.path())).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(Count(out.str(), "\n"), 2u);
}

struct RefusalCase {
    const char* label;
    Arguments args;
    const char* errPart;
};

class RankExportRefusalTest : public RankExportTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RankExportRefusalTest, ExplainsWritesNothingAndExitsWith2) {
    const RefusalCase& c = GetParam();
    seedRanked();
    EXPECT_EQ(run(c.args), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find(c.errPart), std::string::npos) << err.str();
    // The export folder must still be empty, so no partial file remains after a refusal.
    EXPECT_TRUE(QDir(QString::fromStdString(exports.path())).isEmpty());
}

// --write-top refuses -1 although rank's --limit accepts negatives, and --dir is refused without
// --write-top.
INSTANTIATE_TEST_SUITE_P(
    Cases, RankExportRefusalTest,
    ::testing::Values(RefusalCase{"export_without_file", {"--export"}, "--export needs a file name"},
                      RefusalCase{"export_empty_name", {"--export", ""}, "--export needs a file name"},
                      RefusalCase{"write_top_without_count", {"--write-top"}, "--write-top needs a number"},
                      RefusalCase{"write_top_not_a_number", {"--write-top", "ten"}, "'ten' is not a count"},
                      RefusalCase{"write_top_negative", {"--write-top", "-1"}, "'-1' is not a count"},
                      RefusalCase{"write_top_fraction", {"--write-top", "2.5"}, "'2.5' is not a count"},
                      RefusalCase{
                          "dir_without_folder", {"--write-top", "2", "--dir"}, "--dir needs a folder"},
                      RefusalCase{"dir_without_write_top", {"--dir", "/tmp"}, "--dir goes with --write-top"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RankExportTest, AFileThatCannotBeWrittenExitsWith1) {
    seedRanked();
    // The folder is never created, so both writes fail. err is reset between the runs so the
    // second check sees only the second message.
    const std::string missing = exports.file("no such folder");
    EXPECT_EQ(run({"--export", missing + "/rank.xls"}), 1);
    EXPECT_NE(err.str().find("cannot write " + missing + "/rank.xls"), std::string::npos) << err.str();
    err.str("");
    EXPECT_EQ(run({"--write-top", "2", "--dir", missing}), 1);
    EXPECT_NE(err.str().find("cannot write the ranking file into " + missing), std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(), "");
}

TEST_F(RankExportTest, AnEmptyListExportsNothing) {
    const std::string file = exports.file("rank.xls");
    // With no ranked table the list is empty, so the run exits 1 and creates no file.
    EXPECT_EQ(run({"--export", file}), 1); // no ranked table yet
    EXPECT_NE(err.str().find("the list is empty"), std::string::npos) << err.str();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file)));
}

TEST_F(RankExportTest, HelpDescribesTheOptions) {
    ASSERT_EQ(run({"--help"}), 0);
    // Each option appears in the help together with its argument name.
    for (const char* option : {"--export FILE", "--write-top N", "--dir DIR"}) {
        EXPECT_NE(out.str().find(option), std::string::npos) << option;
    }
}

// The built program, without --dir: the file lands on the user's desktop.
TEST_F(RankExportTest, ProgramWritesTheRankingFileOnTheDesktopByDefault) {
    const QString program = QStringLiteral(FUNDSCORER_CLI_PATH);
    if (!QFileInfo::exists(program)) {
        GTEST_SKIP() << "fundscorer-cli is not built";
    }
    seedRanked();
    // The child finds its data through --home, and its desktop is derived from the environment set
    // below.
    SetDataDirectoryOverride("");
    const QString user = QString::fromStdString(exports.path());
    ASSERT_TRUE(QDir(user).mkpath(QStringLiteral("Desktop")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME and XDG_CONFIG_HOME point into the temporary folder and XDG_DESKTOP_DIR is removed, so
    // the child's desktop is the Desktop folder made just above.
    environment.insert(QStringLiteral("HOME"), user);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), user + QStringLiteral("/config"));
    environment.remove(QStringLiteral("XDG_DESKTOP_DIR"));
    QProcess cli;
    cli.setProcessEnvironment(environment);
    cli.start(program, {QStringLiteral("--home"), QString::fromStdString(home.path()), QStringLiteral("rank"),
                        QStringLiteral("--write-top"), QStringLiteral("1")});
    // Waits up to 60 seconds for the child to finish.
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QStringList files = QDir(user + QStringLiteral("/Desktop")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // Without --dir, the ranking file lands in that Desktop folder.
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("今日基金排行_")));
}

} // namespace
} // namespace fs::cli
