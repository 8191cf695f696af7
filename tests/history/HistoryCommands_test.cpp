/*
 * Runs the command-line tool in process against a scratch home directory and checks its exit
 * codes, its stderr reasons and the exact tab-separated tables that the history, moves, backtest
 * and explain commands print. Archive days are written straight into history.db through
 * RankArchive before a command reads them. A day is written either as bare ranked rows or with a
 * packed whole-market snapshot and a weights text. The explain test instead runs a real download
 * against a fixture server and reads back the ranked table that download wrote. The tests expect 1
 * for too little data, 2 for a bad argument and 0 for success.
 */
#include "support/CliInProcess.h"

#include "fixtures/FixtureServer.h"
#include "fixtures/MarketTestSupport.h"
#include "fixtures/ServiceFixtures.h"
#include "fund/FundTable.h"
#include "history/MarketSnapshot.h"
#include "history/RankArchive.h"
#include "history/RankingWeights.h"
#include "platform/DataDirectory.h"
#include "platform/TableStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

namespace fs::cli {
namespace {

class HistoryCommandsTest : public ::testing::Test {
protected:
    // ExplainAddsUpToTheRankedTable sets the data directory override, so it is cleared here;
    // otherwise a later test would resolve table paths under this test's removed home.
    void TearDown() override { SetDataDirectoryOverride(""); }

    int Run(std::vector<std::string> words) {
        // Every run gets --home, so the commands find history.db and the ranked table inside the
        // scratch directory.
        words.insert(words.begin(), {"fundscorer-cli", "--home", home.path()});
        return test::RunCliWords(std::move(words), out, err);
    }

    void ArchiveDay(const std::string& day, const std::vector<std::pair<std::string, double>>& funds) {
        RankArchive archive;
        ASSERT_TRUE(archive.Open(home.file("history.db")));
        std::vector<ArchivedFund> rows;
        for (const auto& [code, nav] : funds) {
            ArchivedFund fund;
            fund.code = code;
            // Ranks are 1-based list positions and composite is 500 minus rank, so the first fund
            // gets 499 and the second 498, as the history table expects.
            fund.rank = static_cast<int>(rows.size()) + 1;
            fund.composite = 500 - fund.rank;
            fund.netValue = nav;
            fund.netDate = day;
            rows.push_back(fund);
        }
        // No weights or snapshot go with these days, so backtest later counts them as days without
        // a whole-market snapshot.
        ASSERT_TRUE(archive.RecordDay(day, rows, 365));
    }

    // A day with its whole-market snapshot (week and one-year returns, net
    // value) and the weights it was ranked with.
    struct SnapshotRow {
        const char* code;
        float week;
        float year;
        double netValue;
    };
    void ArchiveSnapshotDay(const std::string& day, const std::vector<SnapshotRow>& rows,
                            const std::string& weights = RankingWeightsText(DefaultRankingWeights())) {
        RankArchive archive;
        ASSERT_TRUE(archive.Open(home.file("history.db")));
        MarketSnapshot snapshot;
        std::vector<ArchivedFund> funds;
        for (const SnapshotRow& row : rows) {
            // The seven returns are placed so that week is slot 0 and one year is slot 4; every
            // other period is 0.
            snapshot.push_back({row.code, {row.week, 0, 0, 0, row.year, 0, 0}, row.netValue});
            ArchivedFund fund;
            fund.code = row.code;
            fund.rank = static_cast<int>(funds.size()) + 1;
            fund.netValue = row.netValue;
            fund.netDate = day;
            funds.push_back(fund);
        }
        // The dated-fund count is the row count, and each test writes a given day only once, so
        // every write is expected to land.
        ASSERT_EQ(
            archive.Record({day, funds, static_cast<int>(rows.size()), weights, PackSnapshot(snapshot)}, 365),
            RecordOutcome::Written);
    }

    test::TempDir home;
    std::ostringstream out;
    std::ostringstream err;
};

// Each command is refused before any data exists: history for an unknown code, moves with fewer
// than two days, backtest with no testable day, and explain with no ranked table. Nothing is
// printed to stdout.
TEST_F(HistoryCommandsTest, TooFewDaysExitOneWithAReason) {
    EXPECT_EQ(Run({"history", "000001"}), 1);
    EXPECT_NE(err.str().find("000001"), std::string::npos);
    EXPECT_EQ(Run({"moves"}), 1);
    ArchiveDay("2026-03-02", {{"000001", 1}, {"000002", 2}});
    EXPECT_EQ(Run({"moves"}), 1);
    EXPECT_NE(err.str().find("two"), std::string::npos);
    EXPECT_EQ(Run({"backtest"}), 1);
    EXPECT_NE(err.str().find("no day can be tested"), std::string::npos) << err.str();
    EXPECT_EQ(Run({"explain", "000001"}), 1) << "no ranked table yet";
    EXPECT_EQ(out.str(), "");
}

TEST_F(HistoryCommandsTest, BadArgumentsExitTwo) {
    // The bad inputs are: a missing or extra code, --top missing, zero, non-numeric or fractional,
    // a negative --hold, an unknown flag, and a weights list that is too short or holds a
    // non-number among its 16 entries.
    const std::vector<std::vector<std::string>> cases = {
        {"history"},
        {"history", "1", "2"},
        {"moves", "--top"},
        {"moves", "--top", "0"},
        {"moves", "--top=x"},
        {"moves", "extra"},
        {"explain"},
        {"explain", "000001", "--bands"},
        {"backtest", "--hold", "-1"},
        {"backtest", "--top", "2.5"},
        {"backtest", "--sideways"},
        {"backtest", "--weights", "1,2,3"},
        {"backtest", "--weights=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,x"},
        {"backtest", "--weights"},
    };
    for (const auto& words : cases) {
        EXPECT_EQ(Run(words), 2) << words.front() << " " << (words.size() > 1 ? words[1] : "");
        EXPECT_FALSE(err.str().empty());
    }
    EXPECT_EQ(Run({"backtest", "--help"}), 0);
    EXPECT_NE(out.str().find("--hold D"), std::string::npos);
}

TEST_F(HistoryCommandsTest, HistoryMovesAndBacktestPrintTabSeparatedTables) {
    // Across the days A ranks 1, 2, 1, and B ranks 3, 1, 2. Between the last two days A rises from
    // 2 to 1 and B falls from 1 to 2, while D stays third, outside the top 2.
    ArchiveDay("2026-03-02", {{"A", 1.00}, {"B", 2.00}, {"C", 4.00}});
    ArchiveDay("2026-03-03", {{"B", 2.10}, {"A", 1.05}, {"D", 4.00}});
    ArchiveDay("2026-03-04", {{"A", 1.10}, {"B", 2.00}, {"D", 3.60}});

    ASSERT_EQ(Run({"history", "A"}), 0) << err.str();
    EXPECT_EQ(out.str(),
              "日期\t排名\t综合得分\n2026-03-02\t1\t499\n2026-03-03\t2\t498\n2026-03-04\t1\t499\n");

    // The names come from the local ranked table; B is not in it.
    {
        // The ranked table holds only A's code and name, so moves fills in A's name and leaves B's
        // name column blank.
        TableStore store;
        ASSERT_TRUE(FundTable::Open(store, home.file("paixudata.edb")));
        ASSERT_TRUE(store.AppendBlank());
        store.WriteField(FundTable::Code, "A");
        store.WriteField(FundTable::Name, "成长甲");
        ASSERT_TRUE(store.Flush());
        store.CloseAll();
    }
    ASSERT_EQ(Run({"moves", "--top", "2"}), 0) << err.str();
    EXPECT_EQ(out.str(), "变化\t基金代码\t基金名称\t排名\t前日排名\t名次变化\n"
                         "上升\tA\t成长甲\t1\t2\t1\n"
                         "下降\tB\t\t2\t1\t-1\n");

    // None of the three days has a snapshot, so there is nothing to backtest.
    EXPECT_EQ(Run({"backtest"}), 1) << "days without snapshots cannot be tested";
    EXPECT_NE(err.str().find("3 of 3 archived days have no whole-market snapshot"), std::string::npos)
        << err.str();
}

// The hand example of the backtest's tests, through the command line: an
// old day without a snapshot, then three days; top 2, hold 1.
TEST_F(HistoryCommandsTest, BacktestPrintsOneLinePerStrategy) {
    // A NaN year return stands for a return the fund does not report.
    const float none = std::numeric_limits<float>::quiet_NaN();
    ArchiveDay("2026-03-01", {{"A", 1.00}});
    ArchiveSnapshotDay(
        "2026-03-02",
        {{"A", 5, 0, 1.00}, {"B", 4, 50, 1.00}, {"C", 3, 40, 1.00}, {"D", 2, 0, 1.00}, {"E", 1, none, 1.00}});
    ArchiveSnapshotDay(
        "2026-03-03",
        {{"A", 1, 30, 1.10}, {"B", 2, 0, 0.95}, {"C", 3, 0, 1.02}, {"D", 5, 0, 1.00}, {"E", 4, 20, 1.03}});
    ArchiveSnapshotDay("2026-03-04",
                       {{"A", 1, 0, 1.21}, {"B", 2, 0, 0.95}, {"D", 3, 0, 1.08}, {"E", 4, 0, 1.03}});

    // For the one-year strategy the trace runs as follows. On 03-02, B and C lead and move -5% and
    // +2%, a mean of -1.5%, while the market averages +2%, so the excess is -3.5. On 03-03, A and
    // E move +10% and 0, a mean of 5%, against the four surviving funds' 4.5%, so the excess is
    // +0.5. The average excess is therefore -1.5.
    ASSERT_EQ(Run({"backtest", "--top", "2", "--hold", "1"}), 0) << err.str();
    EXPECT_EQ(out.str(), "策略\t天数\t平均超额\t正超额比例\t最差一天\t平均分位\t最大回撤\n"
                         "当前权重\t2\t0\t50\t-0.5\t50\t0\n"
                         "一年最高\t2\t-1.5\t50\t-3.5\t54.1667\t1.5\n"
                         "默认权重\t2\t0\t50\t-0.5\t50\t0\n");
    EXPECT_NE(err.str().find("1 of 4 archived days have no whole-market snapshot"), std::string::npos)
        << err.str();

    // Weights that rank by 一年 alone pick last year's winners.
    ASSERT_EQ(Run({"backtest", "--top=2", "--hold=1", "--weights", "0,0,0,0,1,0,0,1,0,0,0,0,0,0,0,0"}), 0)
        << err.str();
    EXPECT_NE(out.str().find("当前权重\t2\t-1.5\t50\t-3.5\t54.1667\t1.5\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("默认权重\t2\t0\t50\t-0.5\t50\t0\n"), std::string::npos) << out.str();
}

TEST_F(HistoryCommandsTest, MovesSaysWhenTheWeightsDiffer) {
    ArchiveSnapshotDay("2026-03-02", {{"A", 5, 0, 1.00}, {"B", 4, 0, 1.00}});
    ArchiveSnapshotDay("2026-03-03", {{"A", 5, 0, 1.00}, {"B", 4, 0, 1.00}});
    ASSERT_EQ(Run({"moves"}), 0) << err.str();
    // The first two days share the default weights, so no warning appears; the third day's
    // different text triggers one.
    EXPECT_EQ(err.str().find("权重"), std::string::npos) << err.str();
    ArchiveSnapshotDay("2026-03-04", {{"A", 5, 0, 1.00}, {"B", 4, 0, 1.00}},
                       "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1");
    ASSERT_EQ(Run({"moves"}), 0) << err.str();
    EXPECT_NE(err.str().find("不同的权重"), std::string::npos) << err.str();
}

TEST_F(HistoryCommandsTest, ExplainAddsUpToTheRankedTable) {
    auto market = std::make_shared<fixtures::Market>(fixtures::test::SmallMarket(60, 3));
    fixtures::ServiceFixtures services(market);
    fixtures::FixtureServer server;
    ASSERT_TRUE(server.Running());
    services.Register(server);
    // The settings file points the tool's download at the fixture server.
    ASSERT_TRUE(fixtures::ServiceFixtures::WriteSettingsFile(home.file("peizhi.ini"), server));
    ASSERT_EQ(Run({"download"}), 0) << err.str();

    std::string code;
    std::string composite;
    int archivedRank = 1; // among the funds of its own net-value date
    {
        SetDataDirectoryOverride(home.path());
        TableStore tables;
        ASSERT_TRUE(FundTable::Open(tables, FundTable::RankedPath()));
        // The fifth ranked fund is taken, so explain must report rank 5.
        tables.Skip(4);
        code = tables.ReadText(FundTable::Code);
        composite = tables.ReadText(FundTable::Composite);
        const std::string date = tables.ReadText(FundTable::NetDate);
        tables.GoFirst();
        // The archive ranks a fund only among funds of its own net date. If one of the four funds
        // above carries another date, the archived rank is 4 rather than 5.
        for (int k = 0; k < 4; ++k, tables.Skip(1)) {
            archivedRank += tables.ReadText(FundTable::NetDate) == date ? 1 : 0;
        }
    }
    ASSERT_EQ(Run({"explain", code, "--band"}), 0) << err.str();
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("周期\t收益\t得分步进", 0), 0u) << text;
    EXPECT_NE(text.find("\n综合得分\t" + composite + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n排名\t5\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\n排名区间\t"), std::string::npos) << text;

    // The download kept the day in the archive too.
    ASSERT_EQ(Run({"history", code}), 0) << err.str();
    EXPECT_NE(out.str().find("\t" + std::to_string(archivedRank) + "\t" + composite + "\n"),
              std::string::npos)
        << out.str();
}

} // namespace
} // namespace fs::cli
