#include "cli/CliCommands.h"

#include "fixtures/FixtureServer.h"
#include "fixtures/MarketTestSupport.h"
#include "fixtures/ServiceFixtures.h"
#include "fund/FundTable.h"
#include "history/RankArchive.h"
#include "platform/DataDirectory.h"
#include "platform/TableStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fs::cli {
namespace {

class HistoryCommandsTest : public ::testing::Test {
protected:
    void TearDown() override { SetDataDirectoryOverride(""); }

    int Run(std::vector<std::string> words) {
        words.insert(words.begin(), {"fundscorer-cli", "--home", home.path()});
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        out.str("");
        err.str("");
        return RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
    }

    void ArchiveDay(const std::string& day, const std::vector<std::pair<std::string, double>>& funds) {
        RankArchive archive;
        ASSERT_TRUE(archive.Open(home.file("history.db")));
        std::vector<ArchivedFund> rows;
        for (const auto& [code, nav] : funds) {
            ArchivedFund fund;
            fund.code = code;
            fund.rank = static_cast<int>(rows.size()) + 1;
            fund.composite = 500 - fund.rank;
            fund.netValue = nav;
            fund.netDate = day;
            rows.push_back(fund);
        }
        ASSERT_TRUE(archive.RecordDay(day, rows, 365));
    }

    test::TempDir home;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(HistoryCommandsTest, TooFewDaysExitOneWithAReason) {
    EXPECT_EQ(Run({"history", "000001"}), 1);
    EXPECT_NE(err.str().find("000001"), std::string::npos);
    EXPECT_EQ(Run({"moves"}), 1);
    ArchiveDay("2026-03-02", {{"000001", 1}, {"000002", 2}});
    EXPECT_EQ(Run({"moves"}), 1);
    EXPECT_NE(err.str().find("two"), std::string::npos);
    EXPECT_EQ(Run({"backtest"}), 1);
    EXPECT_NE(err.str().find("6 days"), std::string::npos) << err.str();
    EXPECT_EQ(Run({"explain", "000001"}), 1) << "no ranked table yet";
    EXPECT_EQ(out.str(), "");
}

TEST_F(HistoryCommandsTest, BadArgumentsExitTwo) {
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
    };
    for (const auto& words : cases) {
        EXPECT_EQ(Run(words), 2) << words.front() << " " << (words.size() > 1 ? words[1] : "");
        EXPECT_FALSE(err.str().empty());
    }
    EXPECT_EQ(Run({"backtest", "--help"}), 0);
    EXPECT_NE(out.str().find("--hold D"), std::string::npos);
}

TEST_F(HistoryCommandsTest, HistoryMovesAndBacktestPrintTabSeparatedTables) {
    ArchiveDay("2026-03-02", {{"A", 1.00}, {"B", 2.00}, {"C", 4.00}});
    ArchiveDay("2026-03-03", {{"B", 2.10}, {"A", 1.05}, {"D", 4.00}});
    ArchiveDay("2026-03-04", {{"A", 1.10}, {"B", 2.00}, {"D", 3.60}});

    ASSERT_EQ(Run({"history", "A"}), 0) << err.str();
    EXPECT_EQ(out.str(),
              "日期\t排名\t综合得分\n2026-03-02\t1\t499\n2026-03-03\t2\t498\n2026-03-04\t1\t499\n");

    // The names come from the local ranked table; B is not in it.
    {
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

    ASSERT_EQ(Run({"backtest", "--top", "1", "--hold", "2"}), 0) << err.str();
    // A: 1.00 → 1.10 (+10%); market A and B ((10 + 0) / 2), C not archived later.
    EXPECT_EQ(out.str(), "日期\t卖出日期\t前1平均%\t全部平均%\t超额%\t前1基金数\t全部基金数\n"
                         "2026-03-02\t2026-03-04\t10\t5\t5\t1\t2\n"
                         "\n平均超额%\t为正天数比例\t最差日\t最差日超额%\t天数\n"
                         "5\t1\t2026-03-02\t5\t1\n");
}

TEST_F(HistoryCommandsTest, ExplainAddsUpToTheRankedTable) {
    auto market = std::make_shared<fixtures::Market>(fixtures::test::SmallMarket(60, 3));
    fixtures::ServiceFixtures services(market);
    fixtures::FixtureServer server;
    ASSERT_TRUE(server.Running());
    services.Register(server);
    ASSERT_TRUE(fixtures::ServiceFixtures::WriteSettingsFile(home.file("peizhi.ini"), server));
    ASSERT_EQ(Run({"download"}), 0) << err.str();

    std::string code;
    std::string composite;
    {
        SetDataDirectoryOverride(home.path());
        TableStore tables;
        ASSERT_TRUE(FundTable::Open(tables, FundTable::RankedPath()));
        tables.Skip(4);
        code = tables.ReadText(FundTable::Code);
        composite = tables.ReadText(FundTable::Composite);
    }
    ASSERT_EQ(Run({"explain", code, "--band"}), 0) << err.str();
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("周期\t收益\t得分步进", 0), 0u) << text;
    EXPECT_NE(text.find("\n综合得分\t" + composite + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n排名\t5\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\n排名区间\t"), std::string::npos) << text;

    // The download kept the day in the archive too.
    ASSERT_EQ(Run({"history", code}), 0) << err.str();
    EXPECT_NE(out.str().find("\t5\t" + composite + "\n"), std::string::npos) << out.str();
}

} // namespace
} // namespace fs::cli
