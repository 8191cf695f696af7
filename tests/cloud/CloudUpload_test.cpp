/*
 * Covers the upload side: access and timer helpers without a server, sending fund_list_verify
 * statements that keep one row per fund and date, and rebuilding the strategy table from that
 * history with the admin account. Record and History build the input statements, and the refresh
 * test then reads the server's rows to compare them with values recomputed here.
 */
#include "CloudServerFixture.h"

#include "cloud/CloudRefresh.h"
#include "cloud/CloudStrategies.h"
#include "cloud/CloudUpload.h"
#include "fund/MarketFundRecord.h"

#include <cmath>
#include <limits>

namespace fs::test {
namespace {

// The period ratios come from one value: quarter is ratio + 0.5 and half year is ratio + 0.25, so
// 1.5 gives 2 and 1.75. The year ratio is NaN, which the server stores as NULL.
MarketFundRecord Record(std::string code, double composite, double ratio, std::string date) {
    MarketFundRecord record;
    record.code = std::move(code);
    record.netDate = std::move(date);
    record.rating.composite = composite;
    record.ratios.month = ratio;
    record.ratios.quarter = ratio + 0.5;
    record.ratios.halfYear = ratio + 0.25;
    record.ratios.year = std::numeric_limits<double>::quiet_NaN();
    return record;
}

// Funds uploaded on `days` dates: fund k sits at place (k + day) % funds + 1,
// so every fund moves every day.
std::vector<std::string> History(int funds, int days) {
    std::vector<std::string> statements;
    for (int day = 0; day < days; ++day) {
        char date[32];
        // Every month gets 28 days, so day index 30 falls on the third day of the second month;
        // the 25 days used below stay in the first month.
        std::snprintf(date, sizeof(date), "2024-%02d-%02d", 1 + day / 28, 1 + day % 28);
        for (int k = 0; k < funds; ++k) {
            MarketFundRecord record = Record(std::to_string(300000 + k), 100 * k + day, 1.0 + 0.01 * k, date);
            record.ratios.year = k % 2 == 0 ? 1.2 : std::numeric_limits<double>::quiet_NaN();
            // The place is (k + day) % funds + 1, so with 30 funds, fund 0 on day 24 is at 25.
            statements.push_back(FundListVerifyStatement(record, (k + day) % funds + 1, "10.0.0.1"));
        }
    }
    return statements;
}

TEST(CloudUploadRules, GateAndTimer) {
    const struct {
        const char* typed;
        bool granted;
    } codes[] = {{"917", true}, {" 917", false}, {"917 ", false}, {"", false}, {"9170", false}};
    for (const auto& c : codes) {
        EXPECT_EQ(UploadAccessGranted(c.typed, "917"), c.granted) << c.typed;
    }
    // Only an exact match opens the gate, and an empty code never does, even when the typed text
    // is empty too.
    EXPECT_FALSE(UploadAccessGranted("", ""));

    // Every tick counts 10 s; the upload is due once the counter has passed
    // the interval.
    std::int64_t counter = 0;
    int ticks = 0;
    while (!UploadTimerTick(counter, "1")) {
        ++ticks;
    }
    // With interval "1", 361 ticks return false before one returns true, and that due tick sets
    // the counter back to zero.
    EXPECT_EQ(ticks, 361);
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(UploadTimerTick(counter = 10, "")) << "no interval: every other tick";
    EXPECT_TRUE(UploadTimerWanted("2"));
    EXPECT_TRUE(UploadTimerWanted("0.5"));
    // Only a positive number, fractions included, asks for the timer.
    for (const char* off : {"", "0", "-3", "x"}) {
        EXPECT_FALSE(UploadTimerWanted(off)) << off;
    }
    EXPECT_EQ(UploadProgressText({true, 3, 10}), "正在上传排位数据： 真 3/10");
    UploadOutcome outcome;
    outcome.total = 10;
    outcome.accepted = 10;
    EXPECT_EQ(UploadDoneLogLine("2024-03-13 14:00:00", outcome),
              "2024-03-13 14:00:00上传了10只基金。\r\n\r\n");
    outcome.accepted = 7;
    outcome.refused = 1;
    outcome.kept = {"a", "b"};
    outcome.error = "连接中断";
    // The failure count comes from kept.size(), so 2 rather than 10 − 7 = 3; the refused count and
    // the reason line follow.
    EXPECT_EQ(UploadDoneLogLine("2024-03-13 14:00:00", outcome),
              "2024-03-13 14:00:00上传了7只基金，2只失败，下次上传时补传，1只被服务器拒绝。\r\n"
              "失败原因：连接中断\r\n\r\n");
}

TEST_F(CloudServerTest, UploadStoresOneRankRecordPerFundAndDate) {
    std::vector<std::string> statements = {
        FundListVerifyStatement(Record("000001", 310, 1.5, "2024-03-12"), 1, "10.0.0.1"),
        FundListVerifyStatement(Record("000002", 290, 0.8, "2024-03-12"), 2, "10.0.0.1"),
        FundListVerifyStatement(Record("000003", 100, 1.1, ""), 3, "10.0.0.1"), // no date: refused
    };
    std::vector<UploadStep> steps;
    const UploadOutcome sent = SendUploadStatements(
        client_, statements, [&steps](const UploadStep& step) { steps.push_back(step); }, nullptr,
        UploadPacing{std::chrono::milliseconds(0)});
    // The dateless statement is refused, and a refused statement is counted but not kept.
    EXPECT_EQ(sent.accepted, 2u);
    EXPECT_EQ(sent.refused, 1u) << "refused again if sent again: not kept";
    EXPECT_TRUE(sent.kept.empty());
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_TRUE(steps[0].sent);
    EXPECT_FALSE(steps[2].sent);
    // Steps count from 1, with the total on every step.
    EXPECT_EQ(steps[2].number, 3u);
    EXPECT_EQ(steps[2].total, 3u);

    // Sent again the same day: replaced, not doubled.
    statements[0] = FundListVerifyStatement(Record("000001", 320, 1.5, "2024-03-12"), 4, "10.0.0.1");
    SendUploadStatements(client_, statements, {}, nullptr, UploadPacing{std::chrono::milliseconds(0)});
    std::string rows;
    ASSERT_TRUE(
        Server().Sql("select fund_nb, rank_date, `rank`, score, ip, po_yue, po_ji, po_bannian, po_nian "
                     "from fund_info_list order by fund_nb",
                     &rows));
    // The resend left one row for 000001 with rank 4 and score 320; the ratios 1.5, 2 and 1.75
    // follow from Record, and the NaN year became NULL.
    EXPECT_EQ(rows, "000001\t2024-03-12\t4\t320\t10.0.0.1\t1.5\t2\t1.75\tNULL\n"
                    "000002\t2024-03-12\t2\t290\t10.0.0.1\t0.8\t1.3\t1.05\tNULL\n");

    std::atomic<bool> stop{true};
    // A stop flag that is already set sends nothing and keeps every statement in order.
    const UploadOutcome stopped = SendUploadStatements(client_, statements, {}, &stop);
    EXPECT_EQ(stopped.accepted, 0u);
    EXPECT_EQ(stopped.kept, statements) << "not sent: kept for the next upload";
}

TEST_F(CloudServerTest, RefreshBuildsTheStrategyTableFromTheHistory) {
    constexpr int kFunds = 30;
    constexpr int kDays = 25;
    CloudClient admin;
    ASSERT_TRUE(admin.Open(AdminSettings())) << admin.LastError();
    for (const std::string& statement : History(kFunds, kDays)) {
        ASSERT_TRUE(client_.Execute(statement)) << client_.LastError();
    }
    std::vector<CloudFundIdentity> identities;
    // Every third fund is a bond fund, and the quote in each name has to reach the table intact;
    // two identities have no upload behind them.
    for (int k = 0; k < kFunds + 2; ++k) { // two funds never uploaded
        identities.push_back(
            {std::to_string(300000 + k), k % 3 == 0 ? "债券型" : "混合型", "基金'" + std::to_string(k)});
    }

    // The program's own account may not rebuild the table.
    EXPECT_FALSE(RefreshStrategyTable(client_, identities).refreshed);

    const StrategyRefreshResult result = RefreshStrategyTable(admin, identities);
    ASSERT_TRUE(result.refreshed) << result.error;
    // 30 funds, not 32: the two without history rows are not counted.
    EXPECT_EQ(result.funds, kFunds);

    // Fund 0 on the last day (day 24) sits at place 24 % 30 + 1 = 25 of 30.
    auto place = [](int k, int day) { return 1.0 - ((k + day) % kFunds) / double(kFunds); };
    std::string row;
    ASSERT_TRUE(
        Server().Sql("select fundtype, name, score_zh, fund_rank_now, fund_rank_5, fund_rank_20, "
                     "fund_rank_ma5, fund_rank_ma20, fund_rank_ma60, fund_rank_ma120, fund_rank_czqs, "
                     "duotou, pm_kpi_zh from fund_info_zonghe1 where code='300000'",
                     &row));
    double ma5 = 0;
    double ma20 = 0;
    double ma120 = 0;
    // ma5 and ma20 average the last 5 and 20 days; with only 25 days, ma120 averages all of them,
    // so ma60 gets the same value.
    for (int day = kDays - 1; day >= 0; --day) {
        const int age = kDays - 1 - day;
        ma5 += age < 5 ? place(0, day) / 5 : 0;
        ma20 += age < 20 ? place(0, day) / 20 : 0;
        ma120 += place(0, day) / kDays;
    }
    std::vector<std::string> cells;
    std::size_t start = 0;
    // Splits one tab-separated row and stops at the line end, giving 13 cells for the 13 columns.
    while (start <= row.size()) {
        const std::size_t end = row.find_first_of("\t\n", start);
        cells.push_back(row.substr(start, end - start));
        if (end == std::string::npos || row[end] == '\n') {
            break;
        }
        start = end + 1;
    }
    ASSERT_EQ(cells.size(), 13u) << row;
    EXPECT_EQ(cells[0], "债券型");
    EXPECT_EQ(cells[1], "基金'0");
    // score_zh is the last day's composite: 100 × 0 + 24 = 24.
    EXPECT_EQ(cells[2], "24");
    const double expected[] = {place(0, 24),
                               place(0, 24) - place(0, 19),
                               place(0, 24) - place(0, 4),
                               ma5,
                               ma20,
                               ma120,
                               ma120,
                               10000 * ma5 / ma20,
                               10000 * 1.0};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_NEAR(std::stod(cells[3 + i]), expected[i], 1e-6) << "column " << 3 + i;
    }
    EXPECT_EQ(cells[12], "NULL") << "no profiles: manager figures stay empty";
    EXPECT_EQ(Server().Scalar("select duotou from fund_info_zonghe1 where code='300001'"), "NULL")
        << "a ratio without value";

    // The buttons read the refreshed table.
    std::vector<std::string> byPlace = RunCloudStrategy(client_, CloudStrategyOfButton("按钮10")->statement);
    ASSERT_FALSE(byPlace.empty());
    // First place on the last day is fund 6, a bond fund; fund 7 is second.
    EXPECT_EQ(byPlace.front(), "300007");

    // A second refresh replaces the table.
    ASSERT_TRUE(RefreshStrategyTable(admin, {}).refreshed);
    // Without identities, the rebuilt table still has the 30 funds from history, but none has a
    // name.
    EXPECT_EQ(Server().Scalar("select count(*) from fund_info_zonghe1 where name is null"), "30");
}

} // namespace
} // namespace fs::test
