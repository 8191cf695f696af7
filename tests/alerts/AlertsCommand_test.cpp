/*
 * Runs the alerts command line in this process and checks what it prints and the files it writes.
 * The fixture points the data directory at one temporary folder and XDG_CONFIG_HOME at another, so
 * the rules file and the systemd user units land in them. The tests cover adding, listing,
 * removing and switching rules, arguments rejected with exit code 2, writing and removing the
 * timer units, and the quoting ServiceUnitText applies to paths.
 */
#include "AlertsCli.h"
#include "alerts/SystemdTimer.h"
#include "platform/DataDirectory.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sstream>

namespace fs::alerts {
namespace {

class AlertsCommandTest : public ::testing::Test {
protected:
    // Both overrides must be set before the first Run. The override decides where alerts.ini is
    // read and written, and XDG_CONFIG_HOME decides where install-timer puts the systemd/user
    // folder.
    void SetUp() override {
        SetDataDirectoryOverride(home.path());
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path()));
    }
    // Clearing both lets later tests in the same process stop using folders that are deleted with
    // this fixture.
    void TearDown() override {
        SetDataDirectoryOverride("");
        qunsetenv("XDG_CONFIG_HOME");
    }

    // Copies the text of the CLI's streams into out and err after the run, which is where the
    // tests read it from.
    int Run(std::vector<std::string> words) {
        const int code = cli.Run(std::move(words));
        out.str(cli.out.str());
        err.str(cli.err.str());
        return code;
    }

    fs::test::TempDir home;
    fs::test::TempDir config;
    test::AlertsCli cli;
    std::ostringstream out;
    std::ostringstream err;
};

// The first listing shows the three defaults. The five adds then become rules 4 to 8. Removing 1
// drops the TopN default and renumbers the rest, so disabling 2 turns off the rank default. The
// flag forms --above=1.5 and --above 1.5 both work. A below of -3 shows as ≤ -3%, and rules added
// without --at show 14:30.
TEST_F(AlertsCommandTest, AddListRemoveAndSwitchRulesAsThePageDoes) {
    ASSERT_EQ(Run({"list"}), 0);
    EXPECT_EQ(out.str(), "序号\t启用\t规则\t内容\n"
                         "1\t开\t进出前N\t关注基金进出前50，任一基金进入前10\n"
                         "2\t开\t均线信号\t关注基金的破月线、破季线、破半年线、破年线越过 1\n"
                         "3\t开\t排名变化\t关注基金排名变动超过 500 名\n");
    ASSERT_EQ(Run({"add", "estimate", "000001", "--above", "2", "--below", "-3", "--at", "14:50"}), 0);
    ASSERT_EQ(Run({"add", "estimate", "--holdings", "--above=1.5", "--below=1.5"}), 0);
    ASSERT_EQ(Run({"add", "portfolio", "--above", "1", "--below", "2"}), 0);
    ASSERT_EQ(Run({"add", "topn", "--n", "20"}), 0);
    ASSERT_EQ(Run({"add", "rank", "--k", "300"}), 0);
    ASSERT_EQ(Run({"remove", "1"}), 0);
    ASSERT_EQ(Run({"disable", "2"}), 0);
    ASSERT_EQ(Run({"list"}), 0);
    EXPECT_EQ(out.str(), "序号\t启用\t规则\t内容\n"
                         "1\t开\t均线信号\t关注基金的破月线、破季线、破半年线、破年线越过 1\n"
                         "2\t关\t排名变化\t关注基金排名变动超过 500 名\n"
                         "3\t开\t今日估算\t000001 估算 ≥ +2% 或 ≤ -3%，14:50\n"
                         "4\t开\t今日估算\t全部持仓 估算 ≥ +1.5% 或 ≤ -1.5%，14:30\n"
                         "5\t开\t持仓盈亏\t今收益率 ≥ +1% 或 ≤ -2%，14:30\n"
                         "6\t开\t进出前N\t关注基金进出前20，任一基金进入前10\n"
                         "7\t开\t排名变化\t关注基金排名变动超过 300 名\n");
}

// Each case must exit with 2 and write something to err. Since only three rules exist, remove 4
// checks that an index past the end is rejected. After all cases alerts.ini still does not exist,
// so neither a failed command nor reading the defaults writes it.
TEST_F(AlertsCommandTest, BadArgumentsExitWithTwoAndChangeNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"add"},
        {"add", "weather"},
        {"add", "estimate", "--above", "1", "--below", "1"},                         // no fund
        {"add", "estimate", "000001", "--holdings", "--above", "1", "--below", "1"}, // both
        {"add", "estimate", "12345", "--above", "1", "--below", "1"},
        {"add", "estimate", "000001", "--above", "1"}, // one threshold
        {"add", "portfolio", "--above", "x", "--below", "1"},
        {"add", "portfolio", "--above", "1", "--below", "1", "--at", "25:00"},
        {"add", "topn", "--n", "0"},
        {"add", "topn", "--k", "5"},
        {"add", "signal", "--n", "5"},
        {"remove", "4"},
        {"remove", "x"},
        {"enable"},
        {"check", "--at", "yesterday"},
        {"check", "--later"},
        {"list", "more"},
    };
    for (const auto& words : cases) {
        // The joined words only label a failing case in the test output.
        std::string joined;
        for (const std::string& word : words) {
            joined += word + " ";
        }
        EXPECT_EQ(Run(words), 2) << joined;
        EXPECT_FALSE(err.str().empty()) << joined;
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home.file("alerts.ini"))));
}

TEST_F(AlertsCommandTest, TheTimerFilesAreWrittenAndRemoved) {
    ASSERT_EQ(Run({"add", "portfolio", "--above", "1", "--below", "1", "--at", "14:50"}), 0);
    // With one rule at 14:50, the timer gets an OnCalendar line on weekdays in Asia/Shanghai for
    // that time, plus a line for 22:00.
    ASSERT_EQ(Run({"install-timer"}), 0) << err.str();
    const std::string folder = config.path() + "/systemd/user";
    EXPECT_NE(out.str().find("systemctl --user enable --now fundscorer-alerts.timer"), std::string::npos);
    const std::string timer = config.read("systemd/user/fundscorer-alerts.timer");
    EXPECT_NE(timer.find("OnCalendar=Mon..Fri *-*-* 14:50:00 Asia/Shanghai\n"), std::string::npos) << timer;
    EXPECT_NE(timer.find("OnCalendar=Mon..Fri *-*-* 22:00:00 Asia/Shanghai\n"), std::string::npos) << timer;
    EXPECT_NE(timer.find("Persistent=true"), std::string::npos);
    EXPECT_NE(timer.find("WantedBy=timers.target"), std::string::npos);
    const std::string service = config.read("systemd/user/fundscorer-alerts.service");
    EXPECT_NE(service.find("Type=oneshot"), std::string::npos);
    // The service runs alerts check with the data folder passed through --home in quotes.
    EXPECT_NE(service.find(" --home \"" + home.path() + "\" alerts check\n"), std::string::npos) << service;

    // Changing a time says the timer must be written again.
    ASSERT_EQ(Run({"add", "portfolio", "--above", "2", "--below", "2", "--at", "14:40"}), 0);
    // Adding a rule with a new time only warns on err to rerun install-timer; it does not rewrite
    // the units.
    EXPECT_NE(err.str().find("install-timer"), std::string::npos);

    // Enabled, systemd links the timer into timers.target.wants.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/timers.target.wants")));
    ASSERT_TRUE(QFile::link(QString::fromStdString(folder + "/fundscorer-alerts.timer"),
                            QString::fromStdString(folder + "/timers.target.wants/fundscorer-alerts.timer")));
    ASSERT_EQ(Run({"uninstall-timer"}), 0);
    EXPECT_EQ(out.str().rfind("removed 2 file(s)", 0), 0u) << out.str();
    EXPECT_TRUE(QDir(QString::fromStdString(folder)).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo(QString::fromStdString(folder + "/timers.target.wants/fundscorer-alerts.timer"))
                     .isSymLink());
    // A second uninstall succeeds and reports nothing removed.
    ASSERT_EQ(Run({"uninstall-timer"}), 0);
    EXPECT_EQ(out.str().rfind("removed 0 file(s)", 0), 0u);
}

TEST(ServiceUnit, QuotesThePathsSystemdWouldReadOtherwise) {
    // A path with a space is wrapped in double quotes. In the home path, % is doubled to %%
    // because systemd expands % specifiers, and each inner quote is escaped with a backslash.
    EXPECT_EQ(ServiceUnitText("/opt/my apps/fundscorer-cli", "/home/u/100%\"fun\""),
              "[Unit]\nDescription=基金打分器：检查提醒规则\n\n[Service]\nType=oneshot\n"
              "ExecStart=\"/opt/my apps/fundscorer-cli\" --home \"/home/u/100%%\\\"fun\\\"\" alerts check\n");
}

} // namespace
} // namespace fs::alerts
