// A cloud server that stops answering (frozen with SIGSTOP: its connections
// stay open and nothing comes back), in the middle of what the program does.
#include "CloudServerFixture.h"

#include "cloud/CloudPopularity.h"
#include "cloud/CloudRefresh.h"
#include "cloud/CloudUpload.h"
#include "cloud/CloudWatch.h"
#include "cloud/UploadBacklog.h"
#include "fund/MarketFundRecord.h"
#include "fund/profile/RankHistory.h"
#include "support/TempDir.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace fs::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Elapsed time since start, cut to whole milliseconds by duration_cast, which drops any remainder.
milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// Waits up to `limit` for `condition`.
template <typename Condition> bool WaitFor(Condition condition, milliseconds limit) {
    const auto start = Clock::now();
    // Checks every 20 ms and gives up only when more than limit has passed after a failed check,
    // so the answer can come up to one sleep plus one check later than limit. The condition is
    // checked before the clock, so a condition that already holds returns true at once, even with
    // a zero limit.
    while (!condition()) {
        if (Since(start) > limit) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
}

// Builds the rank-upload statement for a made-up fund: k picks the code and the composite score (k
// = 3 gives code 400003 and composite 103), and rank is the place sent. The date defaults to the
// one most tests share, so two calls with the same k and no date name the same fund and day.
std::string RankRecord(int k, int rank, const std::string& date = "2024-03-12") {
    MarketFundRecord record;
    record.code = std::to_string(400000 + k);
    record.netDate = date;
    record.rating.composite = 100 + k;
    record.ratios = {1.1, 1.2, 1.3, 0.9};
    return FundListVerifyStatement(record, rank, "10.0.0.1");
}

using CloudOutageTest = CloudServerTest;

TEST_F(CloudOutageTest, AStoppedServerIsLeftAloneForAWhileAndEveryCallFailsAtOnce) {
    // QuickSettings gives 1 s time-outs and a 1.5 s first retry wait, which the status text below
    // shows as 2 seconds.
    CloudSettings settings = QuickSettings();
    CloudClient client;
    ASSERT_TRUE(client.Open(settings)) << client.LastError();
    EXPECT_EQ(CloudLinkStatusText(client.Status()), "已连接");
    {
        PausedServer paused;
        // With the server stopped, the first statement waits out the 1 s read time-out; that
        // failure sets the Interrupted state and starts the retry wait.
        EXPECT_FALSE(client.Execute("select 1")) << "waits for its time-out";
        EXPECT_NE(client.LastError().find("超时"), std::string::npos) << client.LastError();
        EXPECT_FALSE(client.IsAnswering());
        const CloudLinkStatus status = client.Status();
        EXPECT_EQ(status.state, CloudLinkState::Interrupted);
        EXPECT_EQ(CloudLinkStatusText(status), "连接中断，2 秒后重试");

        const auto start = Clock::now();
        // During the retry wait, calls fail without reaching the server, so twenty of them
        // together stay far under a single time-out.
        for (int call = 0; call < 20; ++call) {
            EXPECT_FALSE(client.Query("select 1").executed);
        }
        EXPECT_LT(Since(start), milliseconds(500)) << "twenty calls, none waits";
        EXPECT_NE(client.LastError().find("秒后再试"), std::string::npos) << client.LastError();

        // The wait is over: one try, which fails again, doubles the wait.
        std::this_thread::sleep_for(settings.timeouts.firstRetry);
        // Sleeping the first wait lets this call reach the stopped server again; it times out, and
        // the wait doubles from 1.5 s to 3 s, shown as 3.
        EXPECT_FALSE(client.Execute("select 1"));
        EXPECT_EQ(client.Status().retryInSeconds, 3);
    }
    // Back, but the client waits its time before trying again …
    EXPECT_FALSE(client.Execute("select 1"));
    std::this_thread::sleep_for(milliseconds(3000));
    // … then one call succeeds, and the next failure waits the first time again.
    EXPECT_TRUE(client.Execute("select 1")) << client.LastError();
    EXPECT_EQ(CloudLinkStatusText(client.Status()), "已连接");
    {
        PausedServer paused;
        // The success in between reset the wait, so this failure shows 2 seconds again rather than
        // doubling to 6.
        EXPECT_FALSE(client.Execute("select 1"));
        EXPECT_EQ(client.Status().retryInSeconds, 2);
    }
    // 连接 (Open) tries at once.
    ASSERT_TRUE(client.Open(settings)) << client.LastError();
    EXPECT_TRUE(client.Execute("select 1"));
}

TEST_F(CloudOutageTest, TheCheckFollowsTheServerWhileNothingIsAsked) {
    // The watch shares the client through shared_ptr and checks it every 300 ms by itself, so the
    // state below changes without any call from the test.
    auto client = std::make_shared<CloudClient>();
    ASSERT_TRUE(client->Open(QuickSettings())) << client->LastError();
    auto watch = std::make_unique<CloudWatch>(client, milliseconds(300));
    {
        PausedServer paused;
        EXPECT_TRUE(WaitFor([&] { return client->Status().state == CloudLinkState::Interrupted; },
                            milliseconds(3000)));
        EXPECT_FALSE(client->IsAnswering());
        // Closing does not wait for the check's time-out.
        std::this_thread::sleep_for(milliseconds(400));
        const auto start = Clock::now();
        watch.reset();
        // A check began during the 400 ms sleep, since the period is 300 ms; its 1 s time-out is
        // longer than this bound, so destroying the watch must not wait for it.
        EXPECT_LT(Since(start), milliseconds(400));
        // A new watch starts while the server is still stopped; this is the one that must notice
        // the server's return.
        watch = std::make_unique<CloudWatch>(client, milliseconds(300));
    }
    // After the resume, only the watch brings the state back to Connected, and the next statement
    // works without sitting out a retry wait.
    EXPECT_TRUE(
        WaitFor([&] { return client->Status().state == CloudLinkState::Connected; }, milliseconds(3000)));
    EXPECT_TRUE(client->IsAnswering()) << "the server's return ends the wait";
    EXPECT_TRUE(client->Execute("select 1")) << client->LastError();
}

TEST_F(CloudOutageTest, ConnectionFailuresAreGivenInChineseWithTheServersWords) {
    CloudSettings wrongPassword = QuickSettings();
    wrongPassword.password = "wrong";
    // The program's own account may not even learn whether a database exists.
    CloudSettings noDatabase = QuickSettings(AdminSettings());
    noDatabase.database = "no_such_database";
    // Each case pairs settings that fail at Open with the Chinese text the error must start with
    // and the server's own words it must also contain.
    const struct {
        const char* name;
        CloudSettings settings;
        const char* chinese;
        const char* server;
    } cases[] = {
        {"wrong password", wrongPassword, "云数据库拒绝登录", "Access denied"},
        {"unknown database", noDatabase, "云数据库服务器上没有这个数据库", "no_such_database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CloudClient client;
        EXPECT_FALSE(client.Open(c.settings));
        // rfind from position 0 only matches at the start, so this checks that the error begins
        // with the Chinese text.
        EXPECT_EQ(client.LastError().rfind(c.chinese, 0), 0u) << client.LastError();
        EXPECT_NE(client.LastError().find(c.server), std::string::npos) << client.LastError();
        EXPECT_EQ(CloudLinkStatusText(client.Status()), "连接失败：" + client.LastError());
    }
    // Open against the stopped server fails on the 1 s connect time-out. client is declared after
    // paused and so is destroyed first, while the server is still stopped.
    PausedServer paused;
    CloudClient client;
    EXPECT_FALSE(client.Open(QuickSettings()));
    EXPECT_NE(client.LastError().find("超时"), std::string::npos) << client.LastError();
}

TEST_F(CloudOutageTest, ALostConnectionInsideATransactionIsNeverSentAgain) {
    CloudClient admin;
    ASSERT_TRUE(admin.Open(QuickSettings(AdminSettings()))) << admin.LastError();
    ASSERT_TRUE(Server().SeedStrategyTable(5));
    ASSERT_TRUE(admin.BeginTransaction());
    ASSERT_TRUE(admin.Execute("DELETE FROM fund_info_zonghe1 WHERE code='100000'"));
    // The session reads its own connection id so that the server can kill exactly this connection,
    // ending the open transaction from the server's side.
    CloudClient::QueryAnswer id = admin.Query("select connection_id()");
    std::string connection;
    ASSERT_TRUE(id.result.ReadText(0, connection));
    ASSERT_TRUE(Server().Sql("KILL CONNECTION " + connection));

    // The server rolled the start back; the rest must not run on its own.
    EXPECT_FALSE(admin.Execute("DELETE FROM fund_info_zonghe1 WHERE code='100001'"));
    EXPECT_FALSE(admin.Execute("DELETE FROM fund_info_zonghe1 WHERE code='100002'"));
    EXPECT_NE(admin.LastError().find("事务"), std::string::npos) << admin.LastError();
    // Commit fails too, and Rollback then leaves the transaction; five rows, as seeded, show that
    // none of the three deletes took effect.
    EXPECT_FALSE(admin.Commit());
    admin.Rollback();
    EXPECT_EQ(Server().Scalar("select count(*) from fund_info_zonghe1"), "5");
    // After the rollback the client works again (once the wait is over).
    std::this_thread::sleep_for(QuickSettings().timeouts.firstRetry);
    EXPECT_TRUE(admin.Execute("select 1")) << admin.LastError();
}

TEST_F(CloudOutageTest, ARefreshCutOffHalfWayLeavesTheTableAsItWas) {
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(client_.Execute(RankRecord(k, k + 1)));
    }
    ASSERT_TRUE(Server().SeedStrategyTable(20));
    // A session that holds the history keeps the refresh waiting after its
    // first statements; the server then stops answering.
    CloudClient locker;
    // locker uses AdminSettings without QuickSettings, so its own calls keep the default
    // time-outs.
    ASSERT_TRUE(locker.Open(AdminSettings()));
    ASSERT_TRUE(locker.Execute("LOCK TABLES fund_info_list WRITE"));
    CloudClient admin;
    ASSERT_TRUE(admin.Open(QuickSettings(AdminSettings()))) << admin.LastError();
    StrategyRefreshResult result;
    // The refresh runs on its own thread because it blocks on the locked table; result is read
    // only after join.
    std::thread refresh([&] { result = RefreshStrategyTable(admin, {{"400000", "混合型", "A"}}); });
    // Exactly one session waiting for a table lock shows that the refresh has reached the locked
    // table; up to 10 s is allowed for that.
    const bool waiting = WaitFor(
        [] {
            return Server().Scalar("select count(*) from information_schema.processlist "
                                   "where state like 'Waiting for table%'") == "1";
        },
        milliseconds(10000));
    {
        // Stopping the server while the refresh waits makes its pending read hit the 1 s time-out,
        // so join returns; the server resumes before UNLOCK TABLES, which needs it.
        PausedServer paused;
        refresh.join();
    }
    // waiting is checked only after join, because an ASSERT returns from the test, and destroying
    // a std::thread that is still joinable calls std::terminate.
    ASSERT_TRUE(waiting);
    ASSERT_TRUE(locker.Execute("UNLOCK TABLES")) << locker.LastError();
    EXPECT_FALSE(result.refreshed);
    EXPECT_NE(result.error.find("超时"), std::string::npos) << result.error;
    EXPECT_EQ(admin.Status().state, CloudLinkState::Interrupted);
    // Twenty rows, all with the seeded codes, mean the table kept its old content and no 4000xx
    // fund from the history was written.
    EXPECT_EQ(Server().Scalar("select count(*) from fund_info_zonghe1 where code like '1%'"), "20");
    EXPECT_EQ(Server().Scalar("select count(*) from fund_info_zonghe1"), "20");
}

TEST_F(CloudOutageTest, AnUploadCutOffHalfWayKeepsWhatDidNotArriveAndSendsItFirstNextTime) {
    TempDir folder;
    const std::string backlog = folder.file(std::string(kUploadBacklogFileName));
    std::vector<std::string> statements;
    for (int k = 0; k < 60; ++k) {
        statements.push_back(RankRecord(k, k + 1));
    }
    CloudClient client;
    ASSERT_TRUE(client.Open(QuickSettings())) << client.LastError();
    // paused is created inside the step callback, so the server stops in the middle of the upload;
    // resetting it after RunUpload resumes the server.
    std::unique_ptr<PausedServer> paused;
    const UploadOutcome cut = RunUpload(
        client, statements, backlog,
        [&paused](const UploadStep& step) {
            // Step numbers count from 1, so this fires after statements[19], the twentieth; the
            // next statement meets the stopped server and times out.
            if (step.number == 20) {
                paused = std::make_unique<PausedServer>();
            }
        },
        nullptr, UploadPacing{milliseconds(0)});
    paused.reset();
    // 20 accepted plus 40 kept covers all 60, and the backlog holds exactly the unsent tail, from
    // statements[20] on, in order.
    EXPECT_EQ(cut.total, 60u);
    EXPECT_EQ(cut.accepted, 20u);
    EXPECT_EQ(cut.kept.size(), 40u);
    EXPECT_EQ(UploadSummaryText(cut), "上传了20只基金，40只失败，下次上传时补传。");
    EXPECT_EQ(LoadUploadBacklog(backlog),
              std::vector<std::string>(statements.begin() + 20, statements.end()));
    // The record that was on its way may have arrived; the rest did not.
    EXPECT_LE(std::stoi(Server().Scalar("select count(*) from fund_info_list")), 21);

    // Next time: the kept records first, then the new one (the same fund and
    // day with a new rank replaces the kept record's).
    std::this_thread::sleep_for(QuickSettings().timeouts.firstRetry);
    // The kept 40 go first, then the new one: 41 accepted. Fund 400059 appears in both with the
    // same date, so the table ends with 20 + 40 = 60 rows, and rank 1 replaces the kept rank 60.
    const UploadOutcome next =
        RunUpload(client, {RankRecord(59, 1)}, backlog, {}, nullptr, UploadPacing{milliseconds(0)});
    EXPECT_EQ(next.accepted, 41u) << next.error;
    EXPECT_TRUE(next.kept.empty());
    EXPECT_EQ(UploadSummaryText(next), "上传了41只基金。");
    EXPECT_TRUE(LoadUploadBacklog(backlog).empty());
    EXPECT_EQ(Server().Scalar("select count(*) from fund_info_list"), "60");
    EXPECT_EQ(Server().Scalar("select `rank` from fund_info_list where fund_nb='400059'"), "1");
}

// Closing gives up the calls that wait on a server that stopped answering:
// Abandon, from another thread, makes them return well before their
// 10 s time-out, says so, and leaves no wait before a retry behind; every
// later call fails at once.
TEST_F(CloudOutageTest, AbandonGivesUpTheCallsWaitingOnAStoppedServer) {
    // ClientSettings with 10 s time-outs, far above the 5 s bound checked after Abandon, so a call
    // that returns in time can only have been given up.
    CloudSettings settings = ClientSettings();
    settings.timeouts.connectS = 10;
    settings.timeouts.readWriteS = 10;
    const struct {
        const char* name;
        bool connected; // else the call is Open, waiting for the server's greeting
    } cases[] = {
        {"a statement waiting for its answer", true},
        {"a connect waiting for the server's greeting", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CloudClient client;
        if (c.connected) {
            ASSERT_TRUE(client.Open(settings)) << client.LastError();
        }
        // Declared after client, paused is destroyed first in each pass, so the server resumes
        // before the client is destroyed.
        PausedServer paused;
        // returned is counted from two threads, so it is atomic. The two bools start true, so a
        // false later proves the thread wrote it, and join makes those writes visible here.
        std::atomic<int> returned{0};
        bool waitingCallDone = true;
        bool queuedCallDone = true;
        std::thread waiting([&] {
            waitingCallDone = c.connected ? client.Query("select 1").executed : client.Open(settings);
            ++returned;
        });
        // The pause lets the first call reach the server before the second one queues behind it.
        std::this_thread::sleep_for(milliseconds(200));
        // A second call waits for the first to be served.
        std::thread queued([&] {
            queuedCallDone = client.Execute("select 2");
            ++returned;
        });
        std::this_thread::sleep_for(milliseconds(500));
        EXPECT_EQ(returned, 0) << "both calls wait on the server";

        const auto start = Clock::now();
        // Abandon runs on the test thread while both other threads are blocked inside the client.
        client.Abandon();
        waiting.join();
        queued.join();
        EXPECT_LT(Since(start), milliseconds(5000)) << "given up, not waited for";
        EXPECT_FALSE(waitingCallDone);
        EXPECT_FALSE(queuedCallDone);
        EXPECT_NE(client.LastError().find("已放弃"), std::string::npos) << client.LastError();
        // Abandon leaves no retry wait, since the failure came from giving up and not from the
        // server.
        EXPECT_EQ(client.Status().retryInSeconds, 0) << "the server is not to blame";
        EXPECT_FALSE(client.IsAnswering());

        const auto later = Clock::now();
        // Query, Open and CheckServer after Abandon all fail without waiting on the server, and
        // the error keeps the given-up text.
        EXPECT_FALSE(client.Query("select 1").executed);
        EXPECT_FALSE(client.Open(settings));
        client.CheckServer();
        EXPECT_LT(Since(later), milliseconds(3000)) << "nothing waits any more";
        EXPECT_NE(client.LastError().find("已放弃"), std::string::npos) << client.LastError();
    }
}

TEST(UploadBacklogFile, TakesOnlyRankRecordsBack) {
    TempDir folder;
    const std::string path = folder.file("backlog.txt");
    const std::string good = RankRecord(1, 7);
    MarketFundRecord undefined;
    undefined.code = "000001";
    undefined.netDate = "2024-03-12";
    undefined.rating.composite = 12.5;
    // NaN ratios make the statement carry NULLs, and the IP is empty, so the loader must accept
    // such a record too.
    undefined.ratios = {std::nan(""), 1.25, std::nan(""), 0.5};
    const std::string withNulls = FundListVerifyStatement(undefined, 3, "");
    // Both rank records lose their last two characters and end in \n or \r\n, between a plain
    // second statement and a line that starts like a rank call but carries a further statement.
    // Only the two rank records come back, whole again, so the loader restores those characters
    // and accepts either line end.
    folder.write(
        "backlog.txt",
        good.substr(0, good.size() - 2) + "\n" + "DROP TABLE chat_log; \n" +
            "call fund_list_verify('1',1,1,'x'); DROP TABLE chat_log; -- ',1,1,1,1,'2024-01-01'); \n" +
            withNulls.substr(0, withNulls.size() - 2) + "\r\n");
    EXPECT_EQ(LoadUploadBacklog(path), (std::vector<std::string>{good, withNulls}));
    // Saving replaces the file's content rather than adding to it, and saving an empty list leaves
    // nothing to load.
    ASSERT_TRUE(SaveUploadBacklog(path, {withNulls}));
    EXPECT_EQ(LoadUploadBacklog(path), std::vector<std::string>{withNulls});
    ASSERT_TRUE(SaveUploadBacklog(path, {}));
    EXPECT_TRUE(LoadUploadBacklog(path).empty());
}

TEST_F(CloudOutageTest, AProfileRunWaitsForAtMostOneTimeOutOfAStoppedServer) {
    CloudSettings settings = QuickSettings();
    // A 30 s first retry outlasts the whole loop, so after the first time-out no query reaches the
    // server again.
    settings.timeouts.firstRetry = std::chrono::seconds(30); // longer than the run
    CloudClient client;
    ASSERT_TRUE(client.Open(settings)) << client.LastError();
    // Two records of fund 400000, rank 9 and then rank 4 a day later, give a change of 4 − 9 = −5.
    ASSERT_TRUE(client_.Execute(RankRecord(0, 9, "2024-03-11")));
    ASSERT_TRUE(client_.Execute(RankRecord(0, 4, "2024-03-12")));
    SetRankHistoryQuery([&client](std::string_view code) { return CloudRankHistory(client, code); });
    // QueryReset clears the global lookup when the test ends, also when an ASSERT returns early.
    // It is declared after client, so the lambda holding client by reference is gone before client
    // is destroyed.
    struct QueryReset {
        ~QueryReset() { SetRankHistoryQuery({}); }
    } reset;

    // Thirty funds, the services 100 ms away; the server stops at the tenth.
    std::unique_ptr<PausedServer> paused;
    int slow = 0;
    std::vector<std::string> drifts;
    for (int fund = 0; fund < 30; ++fund) {
        if (fund == 10) {
            paused = std::make_unique<PausedServer>();
        }
        std::this_thread::sleep_for(milliseconds(100));
        const auto start = Clock::now();
        drifts.push_back(RankDeltaText(QueryRankHistory("400000")));
        // Only the first query after the pause waits out its 1 s time-out; the rest fall in the 30
        // s retry wait and fail at once, so exactly one passes 500 ms.
        slow += Since(start) > milliseconds(500) ? 1 : 0;
    }
    paused.reset();
    EXPECT_EQ(slow, 1);
    // Index 9 is the last query before the pause and still gets −5; the last query gets no text.
    EXPECT_EQ(drifts[9], "-5");
    EXPECT_EQ(drifts[29], "");
    EXPECT_FALSE(client.IsAnswering());
}

} // namespace
} // namespace fs::test
