/*
 * Runs the real main window against a throwaway MariaDB server, and for some cases a separate
 * fixture program, to check the cloud features end to end: connecting, strategy queries, chat
 * polling, popularity records, uploads and how each behaves when the server pauses. Every test
 * gets fresh temporary folders in init, along with emptied chat, popularity and upload tables, a
 * reseeded strategy table and local fund tables. cleanup closes the window and then requires the
 * shared cloud handle to be back at 0 before clearing the AppContext lists, so a connection left
 * open fails there. writeCloudSettings must run before openWindow for the window to connect at
 * startup; server Pause and Resume stand for a server that stops answering.
 */
#include "cloud/CloudClient.h"
#include "cloud/CloudFeatures.h"
#include "cloud/CloudSettings.h"
#include "download/DownloadController.h"
#include "fund/profile/RankHistory.h"
#include "lists/RecordPopularity.h"
#include "profiles/ProfileController.h"
#include "shell/AppContext.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"
#include "shell/NoticeWindow.h"
#include "shell/WorkerThreads.h"
#include "support/FixtureProgram.h"
#include "support/GuiTestFolders.h"
#include "support/TestMariaDb.h"
#include "support/ThreadsAlive.h"

#include "fund/FundTable.h"
#include "platform/IniFile.h"
#include "platform/TableStore.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace fs;
using namespace fs::gui;

namespace {

// Timeout for every QTRY wait in this file; the longer download and profile waits use two or four
// times it.
constexpr int kWaitMs = 30000;
// init seeds the server's strategy table with this many funds and installFundTables writes the
// same number of local records, so list row counts are compared against it.
constexpr int kFunds = 20;

// What the window is doing on the cloud when it is closed.
enum class CloudJob { Connect, Strategy, RankLookup, Upload };

// Lets a paused server go on however the test ends.
struct ResumeServer {
    // Held by reference: server_ lives until cleanupTestCase, so it outlives any guard made inside
    // a test.
    const test::TestMariaDb& server;
    // A QVERIFY that fails after Pause returns early from the test; resuming in the destructor
    // still leaves the shared server answering for the next test.
    ~ResumeServer() { server.Resume(); }
};

} // namespace

// Registers CloudJob with the meta-type system so QTest::addColumn and QFETCH can carry it in the
// data-driven close test.
Q_DECLARE_METATYPE(CloudJob)

class CloudFeaturesTest : public QObject {
    Q_OBJECT

private:
    // The settings file lives in the per-test home folder, so each test starts with none.
    QString settingsPath() const { return home_->filePath(QStringLiteral("peizhi.ini")); }

    // The password is not written into the file but passed through kCloudPasswordVariable, which
    // cleanup unsets. A failing QVERIFY here only returns from this helper, not from the calling
    // test.
    void writeCloudSettings() {
        CloudSettings settings;
        settings.host = "127.0.0.1";
        settings.port = server_->port();
        settings.database = test::TestMariaDb::database();
        settings.user = test::TestMariaDb::clientUser();
        QVERIFY(SaveCloudSettings(settingsPath().toStdString(), settings));
        qputenv(kCloudPasswordVariable, QByteArray::fromStdString(test::TestMariaDb::clientPassword()));
    }

    // The local fund tables hold the seeded funds, so the lists can show them.
    void installFundTables() {
        // The download table and the ranked table get the same records.
        for (const std::string& path : {FundTable::DownloadPath(), FundTable::RankedPath()}) {
            TableStore store;
            QVERIFY(store.Open(path, FundTable::Layout()));
            for (int i = 0; i < kFunds; ++i) {
                // Appends an empty record, which the following WriteField calls fill with a seeded
                // code and name.
                QVERIFY(store.AppendBlank());
                store.WriteField(FundTable::Code, test::TestMariaDb::SeedCode(i));
                store.WriteField(FundTable::Name, test::TestMariaDb::SeedName(i));
                store.WriteField(FundTable::NetDate, "2024-03-12");
            }
            // The tables are closed here, before openWindow opens the same paths.
            QVERIFY(store.CloseAll());
        }
    }

    // Startup being finished does not mean the cloud is connected, which is why most tests also
    // wait for cloudHandle to become 1.
    void openWindow() {
        window_ = std::make_unique<MainWindow>();
        window_->show();
        QTRY_VERIFY_WITH_TIMEOUT(window_->isStartupFinished(), kWaitMs);
    }

    // Looks a child up by object name; the names are Chinese, so they are read as UTF-8. Returns
    // null when no child has that name.
    template <typename T> T* control(const char* name) const {
        return window_->findChild<T*>(QString::fromUtf8(name));
    }
    // The tab widget whose currentIndex the tests compare; the strategy actions are expected to
    // switch it to 12.
    QTabWidget* pages() const { return control<QTabWidget>("高级选择夹1"); }
    void click(const char* name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }

    // Created again in each init and deleted in cleanup, so no files carry over between tests.
    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<QTemporaryDir> home_;
    // One server for the whole run; it is started in initTestCase and stopped in cleanupTestCase.
    std::unique_ptr<test::TestMariaDb> server_;
    // Owned here so cleanup can close and destroy the window at a known point, releasing its cloud
    // connection before the handle is checked.
    std::unique_ptr<MainWindow> window_;

private Q_SLOTS:
    // Starts the server once for all tests and sets FUNDSCORER_AUTO_ANSWER for the whole process
    // before any window exists.
    void initTestCase() {
        std::string error;
        server_ = test::TestMariaDb::Start(&error);
        QVERIFY2(server_ != nullptr, error.c_str());
        qputenv("FUNDSCORER_AUTO_ANSWER", "ok");
    }
    void cleanupTestCase() { server_.reset(); }

    void init() {
        root_ = std::make_unique<QTemporaryDir>();
        home_ = std::make_unique<QTemporaryDir>();
        // UseOwnFolders points the program's folders at this test's temporary directories.
        QVERIFY(test::UseOwnFolders(*root_, home_->path()));
        // Clears the tables the tests count rows in, so a chat line, popularity record or upload
        // from one test cannot change another's counts.
        QVERIFY(server_->Sql("DELETE FROM chat_log; DELETE FROM fund_info_pop; DELETE FROM fund_info_list;"));
        // Reseeding is needed every time because one test sets fund_rank_5 to NULL in this table.
        QVERIFY(server_->SeedStrategyTable(kFunds));
        ResetMessageBoxSeam();
        // Runs after UseOwnFolders so the local fund tables are written into this test's folders.
        installFundTables();
    }

    void cleanup() {
        // The window goes first so its connection is closed; the QCOMPARE below then checks the
        // handle went back to 0.
        if (window_) {
            window_->close();
            window_.reset();
        }
        qunsetenv(kCloudPasswordVariable);
        QCOMPARE(AppContext::Instance().cloudHandle(), 0);
        // These AppContext lists belong to a singleton that outlives the window, so they are
        // emptied by hand between tests.
        AppContext::Instance().uploads().takeAll();
        AppContext::Instance().popularityList().clear();
        AppContext::Instance().myQueryList().clear();
        home_.reset();
        root_.reset();
    }

    // QueryRankHistory answers only while a connection is open: empty before the window connects,
    // the drift while connected, and empty again after the window is destroyed.
    void theConnectionAnswersTheProfilesRankDrift() {
        const std::string code = test::TestMariaDb::SeedCode(3);
        // The two calls record ranks 30 and then 10 for the same fund, so the delta text expected
        // below is 10 − 30 = −20.
        QVERIFY(server_->Sql("call fund_list_verify('" + code + "',30,300,'',1,1,1,1,'2024-03-01');" +
                             "call fund_list_verify('" + code + "',10,300,'',1,1,1,1,'2024-03-02');"));
        // Nothing is connected yet, so the history comes back empty.
        QVERIFY(QueryRankHistory(code).empty());
        writeCloudSettings();
        openWindow();
        QTRY_COMPARE_WITH_TIMEOUT(AppContext::Instance().cloudHandle(), 1, kWaitMs);
        QCOMPARE(RankDeltaText(QueryRankHistory(code)), std::string("-20"));
        window_->close();
        window_.reset();
        QVERIFY2(QueryRankHistory(code).empty(), "the closed connection is no longer asked");
    }

    void strategyButtonFillsTheBatchBoxAndMyQuery() {
        writeCloudSettings();
        openWindow();
        QTRY_COMPARE_WITH_TIMEOUT(AppContext::Instance().cloudHandle(), 1, kWaitMs);
        QCOMPARE(control<QLabel>("透明标签_云数据库_状态")->text(), QStringLiteral("已连接"));
        auto* box = control<QPlainTextEdit>("编辑框_批量查询");
        // Each press must overwrite the hand-typed text and leave exactly kFunds rows in the query
        // list.
        for (int press = 0; press < 2; ++press) {
            box->setPlainText(QStringLiteral("typed by hand"));
            click("按钮25");
            QTRY_VERIFY_WITH_TIMEOUT(box->toPlainText() != QStringLiteral("typed by hand"), kWaitMs);
            QCOMPARE(pages()->currentIndex(), 12);
            // Pressed twice: replaced, not piled up.
            QTRY_COMPARE_WITH_TIMEOUT(AppContext::Instance().myQueryList().rowCount(), kFunds, kWaitMs);
        }
        // Finds the seed with the highest score_zh; because the comparison is strict, a tie keeps
        // the lower index.
        int best = 0;
        for (int i = 1; i < kFunds; ++i) {
            if (test::TestMariaDb::SeedValue(i, "score_zh") >
                test::TestMariaDb::SeedValue(best, "score_zh")) {
                best = i;
            }
        }
        // The first line of the batch box must be that best fund's code, so the strategy orders by
        // score_zh from the highest down.
        QCOMPARE(box->toPlainText().section(QLatin1Char('\n'), 0, 0),
                 QString::fromStdString(test::TestMariaDb::SeedCode(best)));
        const FundList& list = AppContext::Instance().myQueryList();
        // Column 0 holds the row's rank, starting at "1", and column 1 holds the fund code. The
        // cell is read through its data and size.
        QCOMPARE(QString::fromUtf8(list.cell(0, 0).data(), static_cast<qsizetype>(list.cell(0, 0).size())),
                 QStringLiteral("1"));
        QCOMPARE(std::string(list.cell(0, 1)), test::TestMariaDb::SeedCode(best));
    }

    // writeCloudSettings is not called, so there is no server. The button still switches to page
    // 12, but it empties the box and the list, and the handle stays 0.
    void withoutServerAStrategyEmptiesTheList() {
        openWindow();
        auto* box = control<QPlainTextEdit>("编辑框_批量查询");
        box->setPlainText(QStringLiteral("100001"));
        click("按钮10");
        QTRY_COMPARE_WITH_TIMEOUT(pages()->currentIndex(), 12, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(box->toPlainText().isEmpty(), kWaitMs);
        QCOMPARE(AppContext::Instance().myQueryList().rowCount(), 0);
        QCOMPARE(AppContext::Instance().cloudHandle(), 0);
        QCOMPARE(control<QLabel>("透明标签_云数据库_状态")->text(), QStringLiteral("未连接"));
    }

    void chatShowsOwnAndOthersWordsWithinTheRefreshInterval() {
        writeCloudSettings();
        openWindow();
        QTRY_COMPARE_WITH_TIMEOUT(AppContext::Instance().cloudHandle(), 1, kWaitMs);
        pages()->setCurrentIndex(0);
        control<QLineEdit>("编辑框_首页_昵称")->setText(QStringLiteral("窗口"));
        // The single quotes and the emoji, which lies outside the Basic Multilingual Plane, have
        // to survive the trip to the server and back unchanged.
        control<QLineEdit>("编辑框_首页_发言框")->setText(QStringLiteral("it's 'quoted' 😀"));
        click("按钮_发言");
        // The input box is emptied only once the send has gone through.
        QTRY_COMPARE_WITH_TIMEOUT(control<QLineEdit>("编辑框_首页_发言框")->text(), QString(), kWaitMs);
        auto* display = control<QPlainTextEdit>("编辑框_首页_聊天窗口");
        QTRY_VERIFY_WITH_TIMEOUT(display->toPlainText().contains(QStringLiteral("说：it's 'quoted' 😀")),
                                 kWaitMs);

        // Someone else (the command line, another computer) posts.
        QVERIFY(server_->SqlAs(test::TestMariaDb::clientUser(), test::TestMariaDb::clientPassword(),
                               "INSERT INTO chat_log SET user_name='命令行', pc_name='x', word='你好'"));
        QTRY_VERIFY_WITH_TIMEOUT(display->toPlainText().endsWith(QStringLiteral("说：你好\n\n")), kWaitMs);

        // Nothing new: the box is left alone on the following ticks.
        QSignalSpy changes(display, &QPlainTextEdit::textChanged);
        QTest::qWait(2500);
        QCOMPARE(changes.count(), 0);
    }

    // The server stops answering and comes back: the settings page says so
    // within seconds, the chat says it once each way, a message that could
    // not be sent stays in its box.
    void theStatusAndTheChatFollowAServerThatStopsAnswering() {
        writeCloudSettings();
        openWindow();
        auto* status = control<QLabel>("透明标签_云数据库_状态");
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("已连接"), kWaitMs);
        pages()->setCurrentIndex(0);
        auto* display = control<QPlainTextEdit>("编辑框_首页_聊天窗口");
        // Waits for the chat's first fetch to appear before inserting, so the new row can only
        // arrive through a later poll.
        QTRY_VERIFY_WITH_TIMEOUT(display->toPlainText().contains(QStringLiteral("记录行为0")), kWaitMs);
        QVERIFY(server_->SqlAs(test::TestMariaDb::clientUser(), test::TestMariaDb::clientPassword(),
                               "INSERT INTO chat_log SET user_name='命令行', pc_name='x', word='你好'"));
        QTRY_VERIFY_WITH_TIMEOUT(display->toPlainText().endsWith(QStringLiteral("说：你好\n\n")), kWaitMs);

        // Times how long the status label takes to notice the pause; it must do so within 10 s.
        QElapsedTimer clock;
        clock.start();
        server_->Pause();
        QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("连接中断，")), kWaitMs);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        // While the server is down, the status text ends with a count of seconds until the next
        // retry.
        QVERIFY(status->text().endsWith(QStringLiteral(" 秒后重试")));
        auto* message = control<QLineEdit>("编辑框_首页_发言框");
        message->setText(QStringLiteral("没发出去"));
        // A send attempted while the server is paused fails: the notice window reports it and the
        // message stays in its box.
        click("按钮_发言");
        QTRY_VERIFY_WITH_TIMEOUT(
            window_->noticeWindow()->textLabel()->text().contains(QStringLiteral("发送失败")), kWaitMs);
        QCOMPARE(message->text(), QStringLiteral("没发出去"));
        // The chat's failure line appears once, and after 3 s more of failing polls it still
        // appears only once.
        QTRY_COMPARE_WITH_TIMEOUT(display->toPlainText().count(QStringLiteral("执行失败")), 1, kWaitMs);
        QTest::qWait(3000);
        QCOMPARE(display->toPlainText().count(QStringLiteral("执行失败")), 1);

        // After Resume the status must read connected again within 10 s, and the chat must add its
        // recovery line exactly once, without a second failure line.
        clock.restart();
        server_->Resume();
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("已连接"), kWaitMs);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(display->toPlainText().contains(QStringLiteral("聊天记录已恢复获取。")),
                                 kWaitMs);
        QTest::qWait(2500);
        QCOMPARE(display->toPlainText().count(QStringLiteral("聊天记录已恢复获取。")), 1);
        QCOMPARE(display->toPlainText().count(QStringLiteral("执行失败")), 1);
    }

    // Measured before: a 30-fund run with the services 100 ms away took 6 s,
    // and 101 s once the server stopped answering 2.5 s in (every fund waited
    // for a time-out of its own). Now it waits for one at most.
    void aProfileRunWithTheServerStoppedWaitsForOneTimeOutAtMost() {
        // Fixture program with 60 funds and 100 ms of latency per answer, enough for a 30-fund
        // profile run to take several seconds.
        QProcess fixtures;
        const QString error = fs::test::StartFixtureProgram(
            fixtures, settingsPath(),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--funds"), QStringLiteral("60"),
             QStringLiteral("--latency"), QStringLiteral("100")},
            kWaitMs);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        writeCloudSettings();
        openWindow();
        QTRY_COMPARE_WITH_TIMEOUT(AppContext::Instance().cloudHandle(), 1, kWaitMs);
        auto* download = window_->findChild<DownloadController*>();
        QSignalSpy downloaded(download, &DownloadController::downloadFinished);
        click("按钮_下载数据");
        // A full download takes longer than the other waits, so it gets twice the timeout.
        QTRY_COMPARE_WITH_TIMEOUT(downloaded.count(), 1, 2 * kWaitMs);
        control<QLineEdit>("编辑框_得分排序数量")->setText(QStringLiteral("30"));
        // Ranks the downloaded funds and keeps the top 30, which the profile run then works
        // through.
        click("按钮_得分排序");
        QTRY_COMPARE_WITH_TIMEOUT(AppContext::Instance().rankingList().rowCount(), 30, kWaitMs);

        auto* profiles = window_->findChild<ProfileController*>();
        QSignalSpy finished(profiles, &ProfileController::runFinished);
        QElapsedTimer clock;
        clock.start();
        click("按钮_预测1");
        // Lets the run get under way before the server stops answering.
        QTest::qWait(2500);
        server_->Pause();
        // The wait allows four timeouts, so a run that is slow but still finishes fails on the
        // elapsed check below, with its duration in the message, rather than on the wait.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 4 * kWaitMs);
        const qint64 elapsed = clock.elapsed();
        // Read before Resume, because resuming lets the label go back to connected.
        const QString status = control<QLabel>("透明标签_云数据库_状态")->text();
        server_->Resume();
        qInfo("30 funds, server stopped after 2.5 s: %lld ms; status %s", static_cast<long long>(elapsed),
              qPrintable(status));
        QVERIFY2(status.startsWith(QStringLiteral("连接中断，")), qPrintable(status));
        QVERIFY2(elapsed < 30000, qPrintable(QString::number(elapsed)));
        fixtures.kill();
        fixtures.waitForFinished();
        // cleanup does not clear rankingList, so tests that fill it clear it themselves.
        AppContext::Instance().rankingList().clear();
    }

    void aStrategyWithNothingToOrderByLeavesMyQueryEmptyAndSaysWhy() {
        // With fund_rank_5 NULL on every row, the strategy behind this button has nothing to order
        // by; the next test's init reseeds the table.
        QVERIFY(server_->Sql("UPDATE fund_info_zonghe1 SET fund_rank_5 = NULL"));
        writeCloudSettings();
        openWindow();
        QTRY_COMPARE_WITH_TIMEOUT(AppContext::Instance().cloudHandle(), 1, kWaitMs);
        click("按钮11");
        QTRY_VERIFY_WITH_TIMEOUT(
            window_->noticeWindow()->textLabel()->text().contains(QStringLiteral("至少6个交易日的排位上传")),
            kWaitMs);
        // The notice explains why, and both the query list and the batch box stay empty.
        QCOMPARE(AppContext::Instance().myQueryList().rowCount(), 0);
        QCOMPARE(control<QPlainTextEdit>("编辑框_批量查询")->toPlainText(), QString());
    }

    void withoutAKeyringThePasswordBoxSaysItIsNotKept() {
        CloudSettings settings;
        settings.host = "127.0.0.1";
        settings.port = server_->port();
        settings.database = test::TestMariaDb::database();
        settings.user = test::TestMariaDb::clientUser();
        QVERIFY(SaveCloudSettings(settingsPath().toStdString(), settings));
        // This unset lasts for the rest of the process, not just for this test.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS"); // no desktop session: no keyring
        openWindow();
        // The password hint label is waited for until it exists, not just until its text changes.
        QTRY_VERIFY_WITH_TIMEOUT(control<QLabel>("透明标签_云数据库_密码提示") != nullptr, kWaitMs);
        QVERIFY(control<QLabel>("透明标签_云数据库_密码提示")->text().contains(QStringLiteral("不会被记住")));
        // The server's refusal in Chinese, its own words after it.
        auto* status = control<QLabel>("透明标签_云数据库_状态");
        QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("连接失败：云数据库拒绝登录")),
                                 kWaitMs);
        // After the translated refusal, the status carries the server's own message, which
        // includes "Access denied".
        QVERIFY(status->text().contains(QStringLiteral("Access denied")));
    }

    void savesAreRecordedAndTheRankingCountsThem() {
        writeCloudSettings();
        openWindow();
        QTRY_COMPARE_WITH_TIMEOUT(AppContext::Instance().cloudHandle(), 1, kWaitMs);
        // Three codes are recorded over two calls, so the log must show three success lines.
        RecordPopularity({test::TestMariaDb::SeedCode(1), test::TestMariaDb::SeedCode(2)});
        RecordPopularity({test::TestMariaDb::SeedCode(2)});
        auto* log = control<QPlainTextEdit>("编辑框_测试1");
        QTRY_COMPARE_WITH_TIMEOUT(log->toPlainText().count(QStringLiteral("执行结果：真")), 3, kWaitMs);

        click("按钮_关注度排行_获取排行榜");
        const FundList& list = AppContext::Instance().popularityList();
        // Two distinct funds: code 2, recorded twice, comes first with count "2", and code 1
        // follows with "1".
        QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), 2, kWaitMs);
        QCOMPARE(std::string(list.cell(0, 1)), test::TestMariaDb::SeedCode(2));
        QCOMPARE(std::string(list.cell(0, 0)), std::string("2"));
        QCOMPARE(std::string(list.cell(1, 0)), std::string("1"));
        // A second fetch puts its block on top of the first.
        click("按钮_关注度排行_获取排行榜");
        // The second fetch adds its two rows to the first two rather than replacing them, so row 2
        // is code 2 again.
        QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), 4, kWaitMs);
        QCOMPARE(std::string(list.cell(2, 1)), test::TestMariaDb::SeedCode(2));
    }

    void closingWhileACallWaitsOnAStoppedServer_data() {
        QTest::addColumn<CloudJob>("job");
        QTest::newRow("connecting") << CloudJob::Connect;
        QTest::newRow("a strategy's query") << CloudJob::Strategy;
        QTest::newRow("a profile run's rank lookup") << CloudJob::RankLookup;
        QTest::newRow("an upload") << CloudJob::Upload;
    }

    // Closing while a call waits on a server that stopped answering: the
    // call is given up, the window is gone within a second and none of the
    // cloud's threads (nor a profile worker) is left. Before, closing waited
    // for the call's time-out: 5 s for a connect, 10 s for the rest.
    void closingWhileACallWaitsOnAStoppedServer() {
        // The profile run and the upload both need downloaded market data, so only those two jobs
        // start the fixture program.
        QFETCH(CloudJob, job);
        QProcess fixtures;
        if (job == CloudJob::RankLookup || job == CloudJob::Upload) {
            const QString error =
                fs::test::StartFixtureProgram(fixtures, settingsPath(),
                                              {QStringLiteral("--port"), QStringLiteral("0"),
                                               QStringLiteral("--funds"), QStringLiteral("40")},
                                              kWaitMs);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        writeCloudSettings();
        // Declared before resume, so its destructor runs after ResumeServer's: the server is
        // answering again before the lock is released and the connection closed.
        CloudClient locker; // holds the upload's table, until after the server goes on
        const ResumeServer resume{*server_};
        // For the connect case the server is paused before the window opens, so the connection
        // attempt at startup is the call left waiting.
        if (job == CloudJob::Connect) {
            server_->Pause();
            openWindow();
        } else {
            openWindow();
            QTRY_COMPARE_WITH_TIMEOUT(AppContext::Instance().cloudHandle(), 1, kWaitMs);
        }
        if (job == CloudJob::Strategy) {
            server_->Pause();
            click("按钮25");
        }
        // Downloads the data, ranks the top 10, pauses the server and starts a profile run,
        // waiting until the controller reports it is running so its rank lookup hits the paused
        // server.
        if (job == CloudJob::RankLookup) {
            QSignalSpy downloaded(window_->findChild<DownloadController*>(),
                                  &DownloadController::downloadFinished);
            click("按钮_下载数据");
            QTRY_COMPARE_WITH_TIMEOUT(downloaded.count(), 1, kWaitMs);
            control<QLineEdit>("编辑框_得分排序数量")->setText(QStringLiteral("10"));
            click("按钮_得分排序");
            QTRY_COMPARE_WITH_TIMEOUT(AppContext::Instance().rankingList().rowCount(), 10, kWaitMs);
            server_->Pause();
            click("按钮_预测1");
            QTRY_VERIFY_WITH_TIMEOUT(window_->findChild<ProfileController*>()->isRunning(), kWaitMs);
        }
        // A root connection write-locks fund_info_list so the upload's first insert blocks on it.
        // The processlist query confirms exactly one session is waiting for the table before the
        // server is paused.
        if (job == CloudJob::Upload) {
            // The upload's first record waits for the table, then the server stops.
            CloudSettings admin;
            admin.host = "127.0.0.1";
            admin.port = server_->port();
            admin.database = test::TestMariaDb::database();
            admin.user = "root";
            QVERIFY(locker.Open(admin));
            QVERIFY(locker.Execute("LOCK TABLES fund_info_list WRITE"));
            control<QLineEdit>("编辑框_定时上传密码")->setText(QStringLiteral("917"));
            click("按钮36");
            QTRY_COMPARE_WITH_TIMEOUT(server_->Scalar("select count(*) from information_schema.processlist "
                                                      "where state like 'Waiting for table%'"),
                                      std::string("1"), kWaitMs);
            server_->Pause();
            QVERIFY(window_->findChild<CloudFeatures*>()->isUploading());
        }
        // The call is on its way and waits.
        QTest::qWait(500);

        // Measures only close and destruction; they must take under a second, and no threads named
        // "cloud" or worker threads may remain afterwards.
        QElapsedTimer clock;
        clock.start();
        window_->close();
        window_.reset();
        const qint64 elapsed = clock.elapsed();
        qInfo("closing took %lld ms", static_cast<long long>(elapsed));
        QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("closing took %1 ms").arg(elapsed)));
        QCOMPARE(test::ThreadsAlive("cloud"), 0);
        QCOMPARE(test::ThreadsAlive(kWorkerThreadName), 0);
        // Only the rank-lookup and upload cases started the fixture program.
        if (fixtures.state() != QProcess::NotRunning) {
            fixtures.kill();
            fixtures.waitForFinished();
        }
        AppContext::Instance().rankingList().clear();
    }

    void uploadRunsOnlyForTheAccessCode() {
        QProcess fixtures;
        const QString error = fs::test::StartFixtureProgram(
            fixtures, settingsPath(),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--funds"), QStringLiteral("40")},
            kWaitMs);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        writeCloudSettings();
        openWindow();
        QTRY_COMPARE_WITH_TIMEOUT(AppContext::Instance().cloudHandle(), 1, kWaitMs);
        auto* code = control<QLineEdit>("编辑框_定时上传密码");
        auto* log = control<QPlainTextEdit>("编辑框_服务器监控");
        // The code with a leading space must not start an upload: after 200 ms the monitor log is
        // still empty, so the input is not trimmed.
        code->setText(QStringLiteral(" 917"));
        click("按钮36");
        QTest::qWait(200);
        QCOMPARE(log->toPlainText(), QString());

        code->setText(QStringLiteral("917"));
        click("按钮36");
        // The exact code runs the whole sequence: a fresh download and ranking, then an upload of
        // all 40 funds, which the server's row count and the progress label confirm.
        QTRY_VERIFY_WITH_TIMEOUT(log->toPlainText().contains(QStringLiteral("上传了40只基金。")), kWaitMs);
        QVERIFY(log->toPlainText().contains(QStringLiteral("：正在下载新的数据、并排序。")));
        QVERIFY(log->toPlainText().contains(QStringLiteral("：数据与排序已处理。")));
        QCOMPARE(server_->Scalar("select count(*) from fund_info_list"), std::string("40"));
        QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>("透明标签_获取提示1")->text(),
                                  QStringLiteral("正在上传排位数据： 真 40/40"), kWaitMs);
        fixtures.kill();
        fixtures.waitForFinished();
    }
};

QTEST_MAIN(CloudFeaturesTest)
#include "CloudFeatures_test.moc"
