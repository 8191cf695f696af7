#include "AlertsCli.h"
#include "alerts/AlertCheck.h"
#include "alerts/AlertDelivery.h"
#include "alerts/AlertLog.h"
#include "alerts/AlertRulesFile.h"
#include "alerts/DesktopDelivery.h"
#include "alerts/SystemdTimer.h"
#include "history/RankArchive.h"
#include "lists/CodeFile.h"
#include "platform/DataDirectory.h"
#include "support/TempDir.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <sstream>

namespace fs::alerts {
namespace {

// The desktop's notification service on a private session bus of its own
// (dbus-run-session), recording what it is sent.
class StandInBus {
public:
    // Reads with waits of up to 10 seconds until a whole line has arrived. If the first line is
    // not "BUS …", address_ stays empty and Running() is false, which the tests assert before
    // going on.
    StandInBus() {
        process_.start(QStringLiteral("dbus-run-session"),
                       {QStringLiteral("--"), QStringLiteral(FUNDSCORER_STANDIN_PATH)});
        while (!buffer_.contains('\n') && process_.waitForReadyRead(10000)) {
            buffer_ += process_.readAllStandardOutput();
        }
        // indexOf gives -1 when no line break came, and the end > 0 check then leaves the address
        // empty.
        const qsizetype end = buffer_.indexOf('\n');
        if (buffer_.startsWith("BUS ") && end > 0) {
            // The 4 skips "BUS ", e.g. "BUS unix:path=/tmp/x\n" gives "unix:path=/tmp/x".
            address_ = QString::fromUtf8(buffer_.mid(4, end - 4));
            // Dropping the address line leaves only the notification lines in the buffer for
            // Lines() to split.
            buffer_.remove(0, end + 1);
        }
    }
    ~StandInBus() {
        process_.closeWriteChannel(); // the stand-in quits, and its bus with it
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }

    bool Running() const { return !address_.isEmpty(); }
    QString Address() const { return address_; }
    QDBusConnection Connect() const {
        // A connection name derived from the address gives each bus its own connection, as Qt
        // reuses an open connection under the same name.
        return QDBusConnection::connectToBus(address_, QStringLiteral("standin-") + address_);
    }

    // The NOTIFY lines received so far, each split at its tabs.
    std::vector<QStringList> Notifications(std::size_t atLeast) {
        // Waits while fewer than `atLeast` lines have come, giving up after 5 seconds without
        // output. The caller then checks the size itself: asking for 3 when only 2 exist returns
        // those 2 after the wait.
        while (static_cast<std::size_t>(Lines().size()) < atLeast && process_.waitForReadyRead(5000)) {
        }
        std::vector<QStringList> lines;
        // buffer_ is never consumed here, so every call returns all lines since start, not only
        // new ones.
        for (const QByteArray& line : Lines()) {
            lines.push_back(QString::fromUtf8(line).split(QLatin1Char('\t')));
        }
        return lines;
    }

private:
    QList<QByteArray> Lines() {
        buffer_ += process_.readAllStandardOutput();
        QList<QByteArray> lines = buffer_.split('\n');
        // Splitting at '\n' always leaves one last element: empty when the buffer ends in a line
        // break, else a line still being written.
        lines.removeLast(); // the unfinished rest
        return lines;
    }

    QProcess process_;
    QByteArray buffer_;
    QString address_;
};

// Fields 4 and 5 of each recorded line are the title and the body. The title joins the rule kind,
// code and name. The expected body has the alert text, then the day, with the line break between
// them shown as backslash n.
TEST(DesktopNotifier, SendsTitleBodyIconAndTheClickAction) {
    StandInBus bus;
    ASSERT_TRUE(bus.Running()) << "dbus-run-session and the stand-in must start";
    const DesktopNotifier notifier(bus.Connect());
    EXPECT_TRUE(notifier.IsAvailable());
    Alert alert;
    alert.kind = RuleKind::TopN;
    alert.code = "000001";
    alert.name = "华夏成长";
    alert.day = "2026-12-11";
    alert.text = "进入前50：第12名（2026-12-10 第73名）";
    const auto ids = NotifyDesktop({alert, alert}, notifier);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], 1u);
    EXPECT_EQ(ids[1], 2u);
    const auto got = bus.Notifications(2);
    ASSERT_EQ(got.size(), 2u);
    const QStringList& first = got[0];
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first[2], QStringLiteral("基金打分器"));
    EXPECT_EQ(first[3], ProgramIcon());
    EXPECT_EQ(first[4], QStringLiteral("进出前N 000001 华夏成长"));
    EXPECT_EQ(first[5], QStringLiteral("进入前50：第12名（2026-12-10 第73名）\\n2026-12-11"));
    EXPECT_EQ(first[6], QStringLiteral("default,查看"));
    EXPECT_EQ(first[7], QStringLiteral("fundscorer"));

    // No bus at all: nothing is taken, and nothing hangs.
    const DesktopNotifier nowhere(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                QStringLiteral("nowhere")));
    EXPECT_FALSE(nowhere.IsAvailable());
    EXPECT_FALSE(nowhere.Notify(QStringLiteral("t"), QStringLiteral("b")).has_value());
}

// A data directory with saved funds and two archived days.
class AlertCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDataDirectoryOverride(home.path());
        // The first saved line carries extra comma-separated fields, and the second is a bare
        // code.
        ASSERT_TRUE(WriteCodeFile("000001,100,1.5\r\n000002\r\n"));
        // 000001 enters the top 50, 000002's month line breaks.
        ASSERT_TRUE(Record("2026-12-10", {{"000001", 73, 1.2}, {"000002", 6, 1.1}}));
        ASSERT_TRUE(Record("2026-12-11", {{"000001", 12, 1.2}, {"000002", 6, 0.9}}));
    }
    void TearDown() override { SetDataDirectoryOverride(""); }

    struct Placed {
        std::string code;
        int rank;
        double monthRatio;
    };
    // Fills ranks 1 to 100 with codes F1001 to F1100 and ratios of 1.2. A placed fund takes over
    // its rank's code and sets its month ratio (ratios[0]), e.g. 000002 at rank 6 with 0.9.
    bool Record(const std::string& day, const std::vector<Placed>& placed) {
        std::vector<ArchivedFund> funds;
        for (int rank = 1; rank <= 100; ++rank) {
            ArchivedFund fund;
            fund.rank = rank;
            fund.code = "F" + std::to_string(1000 + rank);
            fund.ratios = {1.2, 1.2, 1.2, 1.2};
            for (const Placed& p : placed) {
                if (p.rank == rank) {
                    fund.code = p.code;
                    fund.ratios[0] = p.monthRatio;
                }
            }
            fund.netDate = day;
            funds.push_back(fund);
        }
        RankArchive archive;
        // The archive opens at its default path, which lies under the overridden data directory,
        // and keeps days for 365.
        return archive.Open(RankArchive::DefaultPath()) && archive.RecordDay(day, funds, 365);
    }

    fs::test::TempDir home;
};

TEST_F(AlertCheckTest, ArchiveRulesFireOncePerRuleFundAndDay) {
    const std::vector<Rule> rules = DefaultRules();
    const TradingCalendar calendar = TradingCalendar::FromText("2026-12-09\n");
    const BeijingTime now = ParseBeijingTime("2026-12-11 21:00");
    const CheckOutcome first =
        RunArchiveRules(rules, "2026-12-11", RankArchive::DefaultPath(), now, calendar);
    // Both default rules fire: TopN for 000001, which moves from 73rd to 12th, and Signal for
    // 000002, whose month ratio drops from 1.1 to 0.9.
    ASSERT_EQ(first.fired.size(), 2u);
    EXPECT_EQ(first.fired[0].kind, RuleKind::TopN);
    EXPECT_EQ(first.fired[0].code, "000001");
    EXPECT_EQ(first.fired[0].day, "2026-12-11");
    EXPECT_EQ(first.fired[0].time, "2026-12-11 21:00");
    EXPECT_EQ(first.fired[1].kind, RuleKind::Signal);
    EXPECT_EQ(first.fired[1].code, "000002");

    // A second download of the same data day tells nothing new.
    EXPECT_TRUE(
        RunArchiveRules(rules, "2026-12-11", RankArchive::DefaultPath(), now, calendar).fired.empty());
    AlertLog log;
    ASSERT_TRUE(log.Open());
    // Only the first run logged anything, so the log holds exactly its two alerts, in the same
    // order.
    ASSERT_EQ(log.Recent().size(), 2u);
    EXPECT_EQ(log.Recent()[1].text, first.fired[1].text);

    // A changed rule is a new rule.
    std::vector<Rule> changed = rules;
    // With the top-N rule changed, only it fires again. The unchanged Signal rule has already been
    // logged for this fund and day.
    changed[0].topN = 60;
    EXPECT_EQ(RunArchiveRules(changed, "2026-12-11", RankArchive::DefaultPath(), now, calendar).fired.size(),
              1u);

    // A data day the calendar calls a holiday fires nothing; nor does the
    // first archived day, which has none before it.
    EXPECT_TRUE(RunArchiveRules(rules, "2026-12-11", RankArchive::DefaultPath(), now,
                                TradingCalendar::FromText("2026-12-11 holiday\n"))
                    .fired.empty());
    EXPECT_TRUE(
        RunArchiveRules(rules, "2026-12-10", RankArchive::DefaultPath(), now, calendar).fired.empty());
}

// Runs fundscorer-cli as a user would, on this data directory and bus.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

CliRun RunProgram(const std::string& home, const QStringList& arguments, const QString& busAddress) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    process.setProcessEnvironment(environment);
    process.start(
        QStringLiteral(FUNDSCORER_CLI_PATH),
        QStringList{QStringLiteral("--home"), QString::fromStdString(home), QStringLiteral("alerts")} +
            arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

// Each printed line is the time, rule kind, code and text, separated by tabs. The notification
// titles here carry no fund name, unlike the first test, where the Alert had one.
TEST_F(AlertCheckTest, TheCheckCommandPrintsNotifiesAndLogsEachAlertOnce) {
    StandInBus bus;
    ASSERT_TRUE(bus.Running());
    const QStringList check = {QStringLiteral("check"), QStringLiteral("--no-download"),
                               QStringLiteral("--at"), QStringLiteral("2026-12-11 21:00")};
    const CliRun first = RunProgram(home.path(), check, bus.Address());
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "2026-12-11 21:00\t进出前N\t000001\t进入前50：第12名（2026-12-10 第73名）\n"
                         "2026-12-11 21:00\t均线信号\t000002\t破月线 跌破 1（1.1 → 0.9）\n");
    const auto got = bus.Notifications(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0][4], QStringLiteral("进出前N 000001"));
    EXPECT_EQ(got[1][4], QStringLiteral("均线信号 000002"));

    const CliRun again = RunProgram(home.path(), check, bus.Address());
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, "");
    // Waiting for a third notification times out and still finds two, so the second run sent
    // nothing.
    EXPECT_EQ(bus.Notifications(3).size(), 2u);

    // The log command prints a header line and then the same lines the first check printed.
    const CliRun log = RunProgram(home.path(), {QStringLiteral("log")}, bus.Address());
    EXPECT_EQ(log.out, "时间\t规则\t基金代码\t内容\n" + first.out);
}

// The rule is due at 14:30. The check at 14:35 asks the estimate service, gets nothing from the
// closed port, exits with 1 and reports it on the error stream.
TEST_F(AlertCheckTest, ATimedRuleWhoseServiceGivesNothingExitsWithOne) {
    // No desktop here: the alerts of the archived days go to the log only.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    // The estimate service's key points at a closed port.
    home.write("peizhi.ini", "[服务地址]\r\n实时估值=http://127.0.0.1:9\r\n");
    test::AlertsCli cli;
    const auto run = [&cli](std::vector<std::string> words) { return cli.Run(std::move(words)); };
    ASSERT_EQ(run({"add", "estimate", "000001", "--above", "1", "--below", "1", "--at", "14:30"}), 0);
    EXPECT_EQ(run({"check", "--no-download", "--at", "2026-12-14 14:35"}), 1);
    EXPECT_NE(cli.err.str().find("gave no estimate"), std::string::npos);
    // Before its time, or after the close, the rule is not due and asks nothing.
    EXPECT_EQ(run({"check", "--no-download", "--at", "2026-12-14 14:00"}), 0);
    // The check after the close finds the rule not due, asks nothing and exits with 0.
    EXPECT_EQ(run({"check", "--no-download", "--at", "2026-12-14 15:01"}), 0);
}

} // namespace
} // namespace fs::alerts
