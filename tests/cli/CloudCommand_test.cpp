/*
 * Runs the cloud command against a private MariaDB server and a fixture market. Each test gets a
 * fresh temporary data directory whose settings hold the service addresses, the client account and
 * a chat nickname. The password never goes into the settings; it reaches the command only through
 * an environment variable. Tests cover the strategy buttons, the chat round trip, fund popularity,
 * upload and refresh, the rank drift column of the profile command, and exit codes: 2 for bad
 * arguments, 1 when the connection or query fails.
 */
#include "cli/CliCommands.h"

#include "cloud/CloudServerFixture.h"
#include "cloud/CloudSettings.h"
#include "cloud/CloudStrategies.h"
#include "fixtures/FixtureServer.h"
#include "fixtures/MarketTestSupport.h"
#include "fixtures/ServiceFixtures.h"
#include "platform/DataDirectory.h"
#include "platform/IniFile.h"
#include "platform/ServiceAddresses.h"
#include "support/TempDir.h"
#include "support/TestMariaDb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace fs::cli {
namespace {

// A data directory whose settings point at a fixture market and at a
// private MariaDB server, logged in as the program's client account.
class CloudCommandTest : public test::CloudServerTest {
protected:
    // Stops early when the base server setup failed, since every later step needs the database.
    void SetUp() override {
        CloudServerTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(fixtures_.Running());
        services_.Register(fixtures_);
        settings_ = home_.file(std::string(kSettingsFileName));
        ASSERT_TRUE(fixtures::ServiceFixtures::WriteSettingsFile(settings_, fixtures_));
        ASSERT_TRUE(SaveCloudSettings(settings_, ClientSettings())); // the password is never saved
        // The nickname 命令行 is what chat read later prints at the start of each message.
        ASSERT_TRUE(IniFile::WriteValue(settings_, "聊天设置", "昵称", "命令行"));
        setenv(kCloudPasswordVariable, test::TestMariaDb::clientPassword().c_str(), 1);
        SetDataDirectoryOverride(home_.path());
    }
    // Clears the data directory override and the password variable set in SetUp.
    void TearDown() override {
        SetDataDirectoryOverride("");
        unsetenv(kCloudPasswordVariable);
    }

    int Run(const Arguments& args) {
        out_.str("");
        err_.str("");
        return RunCloudCommand(args, out_, err_);
    }

    // Each test gets its own market of 120 funds, the number upload later reports.
    std::shared_ptr<fixtures::Market> market_ =
        std::make_shared<fixtures::Market>(fixtures::test::SmallMarket(120, 5));
    fixtures::ServiceFixtures services_{market_};
    fixtures::FixtureServer fixtures_;
    test::TempDir home_;
    std::string settings_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(CloudCommandTest, StrategyPrintsTheButtonsCodes) {
    // Seeds 150 strategy rows; button 16 prints 100 codes, one per line.
    ASSERT_TRUE(Server().SeedStrategyTable(150));
    ASSERT_EQ(Run({"strategy", "16"}), 0) << err_.str();
    std::istringstream lines(out_.str());
    std::string first;
    std::getline(lines, first);
    // 按钮25 orders everything by score: the highest seeded score first.
    int best = 0;
    // Finds the seed with the highest score_zh; the strict comparison keeps the earliest one on a
    // tie.
    for (int i = 1; i < 150; ++i) {
        if (test::TestMariaDb::SeedValue(i, "score_zh") > test::TestMariaDb::SeedValue(best, "score_zh")) {
            best = i;
        }
    }
    EXPECT_EQ(first, test::TestMariaDb::SeedCode(best));
    const std::string printed = out_.str();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 100);
    EXPECT_EQ(err_.str(), "");
}

TEST_F(CloudCommandTest, ChatRoundTripAndPopularity) {
    // Quotes, a percent sign, a backslash, SQL-like text and an emoji must come back unchanged, so
    // the message is not spliced into SQL text as written.
    const std::string words = "it's 100% \\ '); DROP TABLE chat_log; -- 😀";
    ASSERT_EQ(Run({"chat", "send", words}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "发送成功！\n");
    ASSERT_EQ(Run({"chat", "send", "second\nline"}), 0) << err_.str();
    ASSERT_EQ(Run({"chat", "read", "--limit", "5"}), 0) << err_.str();
    const std::string printed = out_.str();
    // If there were no newline, npos + 1 would wrap to 0, which the next assertion catches.
    const std::size_t second = printed.find('\n') + 1;
    ASSERT_NE(second, 0u);
    EXPECT_EQ(printed.rfind("命令行 -- [", 0), 0u) << printed;
    const std::string firstEnd = " 说：" + words + "\n";
    // The first message sent ends the first printed line, so read lists older messages first.
    EXPECT_EQ(printed.substr(second - firstEnd.size(), firstEnd.size()), firstEnd);
    // The newline inside the second message is printed as a space, which keeps each message on one
    // line.
    const std::string lastEnd = " 说：second line\n";
    EXPECT_EQ(printed.substr(printed.size() - lastEnd.size()), lastEnd);

    // 000001 gains two popularity entries and 000002 one, so with --limit 1 only 000001 is
    // printed, with its count 2 and an empty last column.
    ASSERT_TRUE(Server().SqlAs(test::TestMariaDb::clientUser(), test::TestMariaDb::clientPassword(),
                               "call fund_pop_add('', '000001'); call fund_pop_add('', '000001'); "
                               "call fund_pop_add('', '000002');"));
    ASSERT_EQ(Run({"popularity", "--limit", "1"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "2\t000001\t\n");
}

TEST_F(CloudCommandTest, UploadThenRefreshFillsTheStrategyTable) {
    ASSERT_EQ(Run({"upload"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "上传了120只基金。\n");
    EXPECT_EQ(Server().Scalar("select count(*) from fund_info_list"), "120");

    // The client account may not rebuild the table; the host's may.
    EXPECT_EQ(Run({"refresh"}), 1);
    EXPECT_NE(err_.str().find("fund_info_zonghe1"), std::string::npos) << err_.str();
    // With the variable unset, the root account connects without a password on this test server.
    unsetenv(kCloudPasswordVariable);
    ASSERT_EQ(Run({"--user", "root", "refresh"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "refreshed 120 funds\n");
    // After a refresh every row has a fund type and a name, so the strategy filters below can use
    // them.
    EXPECT_EQ(
        Server().Scalar("select count(*) from fund_info_zonghe1 where fundtype is null or name is null"),
        "0");

    setenv(kCloudPasswordVariable, test::TestMariaDb::clientPassword().c_str(), 1);
    // Button 14 sorts by a manager figure that stays NULL without profiles, so nothing is printed
    // and the error names the column.
    ASSERT_EQ(Run({"strategy", "10"}), 0) << err_.str(); // 按钮14: a manager figure, NULL without profiles
    EXPECT_EQ(out_.str(), "") << "no order to list them in";
    EXPECT_NE(err_.str().find("基金经理任职天数"), std::string::npos) << err_.str();
    // 按钮10, the sixth button: the best place in the market first.
    ASSERT_EQ(Run({"strategy", "6"}), 0) << err_.str();
    std::istringstream lines(out_.str());
    std::string first;
    std::getline(lines, first);
    // The first printed code must be the best-ranked uploaded fund that is neither 债券型 nor 短期理财
    // and whose name holds no 定.
    EXPECT_EQ(Server().Scalar("select fund_nb from fund_info_list where `rank` = (select min(`rank`) from "
                              "fund_info_list l join fund_info_zonghe1 z on z.code = l.fund_nb where "
                              "z.fundtype not in ('债券型', '短期理财') and z.name not like '%定%')"),
              first);
}

TEST_F(CloudCommandTest, TheProfileRankDriftComesFromTheUploadedRanks) {
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunDownloadCommand({}, out, err), 0) << err.str();
    // The first data row of the rank output gives a code known to exist in the downloaded tables;
    // the code is its second tab-separated cell.
    std::ostringstream rank;
    ASSERT_EQ(RunRankCommand({"--limit", "1"}, rank, err), 0) << err.str();
    const std::string rankText = rank.str();
    const std::size_t rowStart = rankText.find('\n') + 1;
    const std::size_t codeStart = rankText.find('\t', rowStart) + 1;
    const std::string code = rankText.substr(codeStart, rankText.find('\t', codeStart) - codeStart);
    ASSERT_EQ(code.size(), 6u) << rankText;
    // Six records: the five newest count, newest first (12 now, 40 four records ago).
    ASSERT_TRUE(Server().Sql("call fund_list_verify('" + code +
                             "',90,300,'',1,1,1,1,'2024-03-01');"
                             "call fund_list_verify('" +
                             code +
                             "',40,300,'',1,1,1,1,'2024-03-02');"
                             "call fund_list_verify('" +
                             code +
                             "',35,300,'',1,1,1,1,'2024-03-03');"
                             "call fund_list_verify('" +
                             code +
                             "',20,300,'',1,1,1,1,'2024-03-05');"
                             "call fund_list_verify('" +
                             code +
                             "',15,300,'',1,1,1,1,'2024-03-04');"
                             "call fund_list_verify('" +
                             code + "',12,300,'',1,1,1,1,'2024-03-06');"));

    std::ostringstream profile;
    err.str("");
    ASSERT_EQ(RunProfileCommand({"--codes", code, "--no-extended"}, profile, err), 0) << err.str();
    std::istringstream lines(profile.str());
    std::string headings;
    std::string row;
    std::getline(lines, headings);
    std::getline(lines, row);
    std::vector<std::string> cells;
    // Splits on every tab and keeps empty cells, so column positions stay fixed.
    for (std::size_t start = 0;;) {
        const std::size_t tab = row.find('\t', start);
        cells.push_back(row.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) {
            break;
        }
        start = tab + 1;
    }
    ASSERT_GT(cells.size(), 22u) << row;
    EXPECT_EQ(cells[1], code);
    // Cell 22 is the fifth rank drift column.
    EXPECT_EQ(cells[22], "-28") << "排位浮动5";
    EXPECT_EQ(err.str().find("no cloud connection"), std::string::npos) << err.str();

    // A wrong password: the pass still runs, the column stays empty, and it is said.
    setenv(kCloudPasswordVariable, "wrong", 1);
    profile.str("");
    err.str("");
    ASSERT_EQ(RunProfileCommand({"--codes", code, "--no-extended"}, profile, err), 0) << err.str();
    EXPECT_NE(err.str().find("no cloud connection"), std::string::npos) << err.str();
    EXPECT_EQ(profile.str().find("-28"), std::string::npos);
}

TEST_F(CloudCommandTest, ExitStatusTellsBadArgumentsFromNoConnection) {
    // Refused cases include a missing or unknown subcommand, a strategy number outside 1 to 16 or
    // not a number, a chat without text, a limit that is missing or not a number, type 12 and port
    // 0.
    const Arguments bad[] = {{},
                             {"strategy"},
                             {"strategy", "0"},
                             {"strategy", "17"},
                             {"strategy", "x"},
                             {"chat"},
                             {"chat", "send"},
                             {"chat", "read", "--limit", "many"},
                             {"popularity", "--limit"},
                             {"upload", "--type", "12"},
                             {"--port", "0", "refresh"},
                             {"teleport"}};
    for (const Arguments& args : bad) {
        EXPECT_EQ(Run(args), 2) << (args.empty() ? "" : args.front());
        // Bad arguments must be refused before anything is printed on standard output.
        EXPECT_EQ(out_.str(), "");
    }
    setenv(kCloudPasswordVariable, "wrong", 1);
    EXPECT_EQ(Run({"strategy", "1"}), 1);
    // A wrong password exits 1 with the server's "Access denied" message passed through to
    // standard error.
    EXPECT_NE(err_.str().find("Access denied"), std::string::npos) << err_.str();
    EXPECT_EQ(Run({"--host", "", "chat", "read"}), 1);
    EXPECT_FALSE(err_.str().empty());
    // Help exits 0 and names the password variable, since that is the only way to give the
    // password.
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out_.str().find("FUNDSCORER_DB_PASSWORD"), std::string::npos);
}

} // namespace
} // namespace fs::cli
