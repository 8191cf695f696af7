/*
 * Runs the rank command on ranked tables seeded into a temporary data directory and checks the
 * tab-separated list it prints: a heading line of the 76 ranking-list columns, then one line per
 * fund in table order. Parameterized suites cover how the row limit comes from the settings file
 * or --limit, and which arguments exit 2 with a message and no output. The last two tests go
 * through RunCli and through the built program, where --home picks the data directory.
 */
#include "cli/CliCommands.h"
#include "cli/OutputLines.h"

#include "platform/DataDirectory.h"
#include "platform/IniFile.h"
#include "lists/FundListColumns.h"
#include "ranking/FundTableSeed.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs::cli {
namespace {

// Splits on every tab and keeps empty fields, so a line with 75 tabs gives 76 fields.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

class RankCommandTest : public ::testing::Test {
protected:
    // The constructor body runs after home is created and the destructor body runs before home is
    // destroyed, so the override is cleared before its folder goes away.
    RankCommandTest() { SetDataDirectoryOverride(home.path()); }
    ~RankCommandTest() override { SetDataDirectoryOverride(""); }

    // RankedFunds numbers its codes upward from 100000, which the limit tests compare against.
    void seedRanked(int count) {
        ASSERT_TRUE(test::WriteFundTableFile(home.file("paixudata.edb"), test::RankedFunds(count)));
    }
    void setLimitInSettings(const std::string& value) {
        // The limit is read from key 得分排序数量 in section 设置 of peizhi.ini in the data directory.
        ASSERT_TRUE(IniFile::WriteValue(home.file("peizhi.ini"), "设置", "得分排序数量", value));
    }
    int run(const Arguments& args) { return RunRankCommand(args, out, err); }

    test::TempDir home;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(RankCommandTest, PrintsHeadingsThenRowsAsTheListShowsThem) {
    std::vector<test::SeedFund> funds(2);
    funds[0].code = "005827";
    funds[0].name = "易方达蓝筹精选混合";
    funds[0].netValue = 2.3456;
    funds[0].dayChange = -1.25;
    funds[0].week = 1.2;
    funds[0].month = 3.5;
    funds[0].quarter = 6;
    funds[0].year = 20;
    funds[0].threeYears = 50;
    funds[0].composite = 89;
    funds[0].grade = 9;
    funds[0].breaks = {1.0, test::kNoValue, 0.2, 0.1};
    funds[1].code = "000001";
    funds[1].name = "华夏成长\t混合"; // a tab inside a cell must not split it
    ASSERT_TRUE(test::WriteFundTableFile(home.file("paixudata.edb"), funds));

    ASSERT_EQ(run({}), 0) << err.str();

    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> headings = Fields(lines[0]);
    ASSERT_EQ(headings.size(), 76u);
    for (int column = 0; column < 76; ++column) {
        EXPECT_EQ(headings[static_cast<std::size_t>(column)], RankingListLayout()[column].heading);
    }
    // Only the cells set below carry text, and every other column must be empty. Numbers print in
    // their shortest form, so 6 rather than 6.0.
    std::vector<std::string> expected(76);
    expected[0] = "1";
    expected[1] = "005827";
    expected[2] = "易方达蓝筹精选混合";
    expected[3] = "2.3456";
    expected[4] = "2021-11-19";
    expected[5] = "-1.25";
    expected[6] = "1.2";
    expected[7] = "3.5";
    expected[8] = "6";
    expected[9] = "20";
    expected[11] = "50";
    expected[12] = "89";
    expected[13] = "9";
    expected[17] = "1";
    expected[19] = "0.2";
    expected[21] = "0.1";
    expected[23] = "1";
    EXPECT_EQ(Fields(lines[1]), expected);
    const std::vector<std::string> second = Fields(lines[2]);
    ASSERT_EQ(second.size(), 76u);
    // The tab inside the name comes out as a space, which keeps the row at 76 fields.
    EXPECT_EQ(second[2], "华夏成长 混合");
    EXPECT_NE(err.str().find("得分排序获取 2 组基金。"), std::string::npos) << err.str();
}

struct LimitCase {
    const char* label;
    std::optional<std::string> settingsValue; // nullopt: no such key
    Arguments args;
    std::size_t rows;
};

class RankLimitTest : public RankCommandTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(RankLimitTest, ListsAsManyRowsAsTheLimitAllows) {
    const LimitCase& c = GetParam();
    seedRanked(5);
    if (c.settingsValue) {
        setLimitInSettings(*c.settingsValue);
    }
    ASSERT_EQ(run(c.args), 0) << err.str();
    const std::vector<std::string> lines = Lines(out.str());
    // The output is the heading plus c.rows lines, and row n holds code 100000+n-1.
    ASSERT_EQ(lines.size(), c.rows + 1);
    for (std::size_t row = 1; row < lines.size(); ++row) {
        EXPECT_EQ(Fields(lines[row])[1], std::to_string(100000 + row - 1));
    }
}

// Five funds are seeded, and with no settings key the default of 1000 lists all five. An empty
// key, 0 and -4 each give one row. --limit wins over the settings value, and +99 is accepted but
// capped at the five funds.
INSTANTIATE_TEST_SUITE_P(
    Cases, RankLimitTest,
    ::testing::Values(LimitCase{"no_settings_means_1000", std::nullopt, {}, 5},
                      LimitCase{"settings_limit", "3", {}, 3},
                      LimitCase{"settings_key_empty_lists_one", "", {}, 1},
                      LimitCase{"option_wins_over_settings", "3", {"--limit", "2"}, 2},
                      LimitCase{"option_zero_lists_one", std::nullopt, {"--limit", "0"}, 1},
                      LimitCase{"option_negative_lists_one", std::nullopt, {"--limit", "-4"}, 1},
                      LimitCase{"option_above_count", std::nullopt, {"--limit", "+99"}, 5}),
    [](const auto& info) { return std::string(info.param.label); });

struct RefusalCase {
    const char* label;
    Arguments args;
    const char* errPart;
};

class RankRefusalTest : public RankCommandTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RankRefusalTest, ExplainsAndExitsWith2) {
    const RefusalCase& c = GetParam();
    // A table is present, so each refusal comes from the arguments alone; 2.5 is refused rather
    // than truncated.
    seedRanked(2);
    EXPECT_EQ(run(c.args), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find(c.errPart), std::string::npos) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RankRefusalTest,
    ::testing::Values(RefusalCase{"limit_without_value", {"--limit"}, "--limit needs a number"},
                      RefusalCase{"limit_not_a_number", {"--limit", "ten"}, "'ten' is not"},
                      RefusalCase{"limit_fraction", {"--limit", "2.5"}, "'2.5' is not"},
                      RefusalCase{"unknown_argument", {"--top", "3"}, "unknown argument"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RankCommandTest, HelpDescribesTheOption) {
    ASSERT_EQ(run({"--help"}), 0);
    EXPECT_NE(out.str().find("Usage: fundscorer-cli rank [--limit N]"), std::string::npos);
}

TEST_F(RankCommandTest, MissingTableGivesHeadingsOnlyAndCreatesNoFile) {
    // Without a table the command prints only the heading line, warns, exits 0 and does not create
    // an empty table file.
    ASSERT_EQ(run({}), 0);
    EXPECT_EQ(Lines(out.str()).size(), 1u);
    EXPECT_NE(err.str().find("no ranked table"), std::string::npos) << err.str();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(home.file("paixudata.edb"))));
}

TEST_F(RankCommandTest, CommandLineWithHomeReachesTheCommand) {
    // Clears the fixture's override so that only --home on the command line can point the command
    // at home.
    SetDataDirectoryOverride("");
    seedRanked(4);
    std::vector<std::string> words = {"fundscorer-cli", "--home", home.path(), "rank", "--limit", "2"};
    std::vector<char*> argv;
    for (std::string& word : words) {
        // argv points into words, which must outlive the RunCli call; data() on a non-const string
        // gives the char* that argv needs.
        argv.push_back(word.data());
    }
    EXPECT_EQ(RunCli(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
    // --home and its value come before the command name, and --limit 2 gives the heading plus two
    // rows.
    EXPECT_EQ(Lines(out.str()).size(), 3u);
}

// The built program: the data directory from --home, the list on stdout.
TEST_F(RankCommandTest, ProgramPrintsTheList) {
    const QString program = QStringLiteral(FUNDSCORER_CLI_PATH);
    // Skipped where FUNDSCORER_CLI_PATH names no built file.
    if (!QFileInfo::exists(program)) {
        GTEST_SKIP() << "fundscorer-cli is not built";
    }
    seedRanked(3);
    QProcess rank;
    rank.start(program, {"--home", QString::fromStdString(home.path()), "rank", "--limit", "2"});
    ASSERT_TRUE(rank.waitForFinished());
    EXPECT_EQ(rank.exitCode(), 0);
    const std::vector<std::string> lines = Lines(rank.readAllStandardOutput().toStdString());
    ASSERT_EQ(lines.size(), 3u);
    // The second row is the second-ranked fund, code 100001.
    EXPECT_EQ(Fields(lines[2])[1], "100001");

    QProcess bad;
    bad.start(program, {"--home", QString::fromStdString(home.path()), "rank", "--limit"});
    ASSERT_TRUE(bad.waitForFinished());
    // A missing --limit value exits 2 in the built program too, with output only on standard
    // error.
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(bad.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(bad.readAllStandardError().isEmpty());
}

} // namespace
} // namespace fs::cli
