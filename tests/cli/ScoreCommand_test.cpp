/*
 * Tests the score command, which takes exactly seven returns and prints five integers. The same
 * inputs are tried three ways: through RunScoreCommand with string streams, through RunCli with a
 * built argv, and through the built program started with QProcess. Each table case gives the exit
 * code, the exact standard output and a phrase that must appear on standard error. Refusals exit
 * with 2 and leave standard output empty.
 */
#include "cli/CliCommands.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace fs::cli {
namespace {

// out set to "*" skips the standard output check, which the help cases use. An empty errPart
// requires standard error to stay empty.
struct ScoreCase {
    const char* label;
    Arguments args;
    int exitCode;
    std::string out;     // exact standard output
    std::string errPart; // must appear on standard error ("" = nothing on it)
};

class ScoreCommandTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreCommandTest, PrintsTheRatingOrRefuses) {
    const ScoreCase& c = GetParam();
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunScoreCommand(c.args, out, err), c.exitCode);
    if (c.out != "*") {
        EXPECT_EQ(out.str(), c.out);
    }
    if (c.errPart.empty()) {
        EXPECT_EQ(err.str(), "");
    } else {
        EXPECT_NE(err.str().find(c.errPart), std::string::npos) << err.str();
    }
}

// Number parsing as these cases pin it down: "+0", "-0", "0.0" and "0e3" are read as numbers. A
// leading space, "+-1", "inf", "nan", "1e999" and trailing letters are refused. A help flag
// anywhere among the arguments prints help and exits 0, even when the count of numbers is wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreCommandTest,
    ::testing::Values(
        ScoreCase{"typical", {"1.2", "3.5", "6", "10", "20", "50", "120"}, 0, "116 27 89 9 7\n", ""},
        ScoreCase{"losses", {"-2", "-5", "3", "8", "15", "40", "100"}, 0, "-59 37 -96 32 32\n", ""},
        ScoreCase{"zeros_and_signs", {"0", "+0", "-0", "0.0", "0e3", "0", "0"}, 0, "0 0 0 32 32\n", ""},
        ScoreCase{"help", {"--help"}, 0, "*", ""}, ScoreCase{"help_among_numbers", {"1", "-h"}, 0, "*", ""},
        ScoreCase{"too_few", {"1", "2", "3", "4", "5", "6"}, 2, "", "expected 7 returns, got 6"},
        ScoreCase{"too_many", {"1", "2", "3", "4", "5", "6", "7", "8"}, 2, "", "got 8"},
        ScoreCase{"none", {}, 2, "", "got 0"},
        ScoreCase{
            "trailing_letters", {"1", "2", "3", "4", "5", "6", "12abc"}, 2, "", "'12abc' is not a number"},
        ScoreCase{"empty", {"1", "", "3", "4", "5", "6", "7"}, 2, "", "'' is not a number"},
        ScoreCase{"leading_space", {" 1", "2", "3", "4", "5", "6", "7"}, 2, "", "not a number"},
        ScoreCase{"double_sign", {"+-1", "2", "3", "4", "5", "6", "7"}, 2, "", "not a number"},
        ScoreCase{"infinity", {"inf", "2", "3", "4", "5", "6", "7"}, 2, "", "not a number"},
        ScoreCase{"not_a_number", {"1", "2", "3", "4", "5", "6", "nan"}, 2, "", "not a number"},
        ScoreCase{"out_of_range", {"1e999", "2", "3", "4", "5", "6", "7"}, 2, "", "not a number"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ScoreCommandTest, HelpDescribesTheArguments) {
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunScoreCommand({"--help"}, out, err), 0);
    EXPECT_NE(out.str().find("Usage: fundscorer-cli score"), std::string::npos);
}

TEST(ScoreCommandTest, CommandLineReachesTheCommand) {
    // The first word stands for the program name and the second selects the subcommand, as in a
    // real command line.
    std::vector<std::string> words = {"fundscorer-cli", "score", "1.2", "3.5", "6", "10", "20", "50", "120"};
    std::vector<char*> argv;
    for (std::string& word : words) {
        // data() of a non-const string gives the char* that argv needs. The pointers stay valid
        // because words outlives the RunCli call.
        argv.push_back(word.data());
    }
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCli(static_cast<int>(argv.size()), argv.data(), out, err), 0);
    EXPECT_EQ(out.str(), "116 27 89 9 7\n");
}

// The installed program itself: output on stdout, exit codes as documented.
TEST(ScoreCommandTest, ProgramExitCodes) {
    // FUNDSCORER_CLI_PATH is supplied at build time. The test is skipped rather than failed when
    // no program exists at that path.
    const QString program = QStringLiteral(FUNDSCORER_CLI_PATH);
    if (!QFileInfo::exists(program)) {
        GTEST_SKIP() << "fundscorer-cli is not built";
    }
    QProcess ok;
    ok.start(program, {"score", "1.2", "3.5", "6", "10", "20", "50", "120"});
    // waitForFinished uses Qt's default timeout, and the ASSERT stops the test if the program does
    // not finish within it.
    ASSERT_TRUE(ok.waitForFinished());
    EXPECT_EQ(ok.exitCode(), 0);
    EXPECT_EQ(ok.readAllStandardOutput().toStdString(), "116 27 89 9 7\n");

    QProcess bad;
    // Two numbers instead of seven: the program must exit with 2, write only to standard error,
    // and leave standard output empty.
    bad.start(program, {"score", "1", "2"});
    ASSERT_TRUE(bad.waitForFinished());
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(bad.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(bad.readAllStandardError().isEmpty());
}

} // namespace
} // namespace fs::cli
