/*
 * Checks the popularity and rank-change calls against the shared test server, each test starting
 * from tables the fixture has emptied. RecordPopularityOn sends one fund_pop_add call per code and
 * returns one log line per call with its result. FetchPopularity counts saves per fund, most
 * first, under a limit passed as text. CloudRankDelta reads one fund's rank history.
 */
#include "CloudServerFixture.h"

#include "cloud/CloudPopularity.h"

namespace fs::test {
namespace {

TEST_F(CloudServerTest, SavingRecordsTheFirstFiftyOneCodes) {
    std::vector<std::string> codes;
    for (int i = 0; i < 60; ++i) {
        codes.push_back(std::to_string(200000 + i));
    }
    // The empty code still counts: 51 rows result, the same as the log lines.
    codes[3] = ""; // an empty line of the code file is sent as an empty code
    const std::vector<std::string> log = RecordPopularityOn(client_, codes);
    // Of 60 codes, only the first 51 are sent; the last is 200050 at index 50, and 200051 never
    // reaches the table.
    ASSERT_EQ(log.size(), 51u);
    EXPECT_EQ(log[0], "call fund_pop_add('127.0.0.1','200000');   执行结果：真\r\n");
    EXPECT_EQ(log[50], "call fund_pop_add('127.0.0.1','200050');   执行结果：真\r\n");
    EXPECT_EQ(Server().Scalar("select count(*) from fund_info_pop"), "51");
    EXPECT_EQ(Server().Scalar("select count(*) from fund_info_pop where fund_nb='200050'"), "1");
    EXPECT_EQ(Server().Scalar("select count(*) from fund_info_pop where fund_nb='200051'"), "0");

    // A value that is no code cannot reach the statement's text.
    const std::vector<std::string> hostile =
        RecordPopularityOn(client_, {"1'); DELETE FROM fund_info_pop; --"});
    ASSERT_EQ(hostile.size(), 1u);
    EXPECT_NE(hostile[0].find("执行结果：假"), std::string::npos) << "longer than a code";
    EXPECT_EQ(Server().Scalar("select count(*) from fund_info_pop"), "51");
}

TEST_F(CloudServerTest, RankingCountsEachFundMostFirst) {
    const std::vector<std::string> saves[] = {
        {"000003", "000001", "000002"}, {"000001", "000002"}, {"000001"}};
    for (const auto& codes : saves) {
        RecordPopularityOn(client_, codes);
    }
    const auto rows = FetchPopularity(client_, "2");
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].code, "000001");
    EXPECT_EQ((*rows)[0].count, "3");
    EXPECT_EQ((*rows)[1].code, "000002");
    EXPECT_EQ((*rows)[1].count, "2");
    EXPECT_EQ(FetchPopularity(client_, "50")->size(), 3u);
    // A limit that is empty, not a number, or followed by more text gives no result at all.
    for (const char* limit : {"", "x", "5 union select 1,2"}) {
        EXPECT_FALSE(FetchPopularity(client_, limit).has_value()) << limit;
    }
}

TEST_F(CloudServerTest, RankDeltaComparesTheNewestRecordWithTheFifthNewest) {
    // Sent out of date order on purpose: the change follows the dates.
    const struct {
        const char* date;
        int rank;
    } records[] = {{"2024-03-05", 40}, {"2024-03-01", 90}, {"2024-03-04", 50}, {"2024-03-06", 30},
                   {"2024-03-07", 12}, {"2024-03-08", 10}, {"2024-03-02", 70}};
    for (const auto& r : records) {
        ASSERT_TRUE(client_.Execute("call fund_list_verify('000001'," + std::to_string(r.rank) +
                                    ",300,'',1,1,1,1,'" + r.date + "'); "))
            << client_.LastError();
    }
    ASSERT_TRUE(client_.Execute("call fund_list_verify('000002',5,300,'',1,1,1,1,'2024-03-08'); "));
    // Newest five: 03-08 (10) … 03-04 (50).
    EXPECT_EQ(CloudRankDelta(client_, "000001"), "-40");
    EXPECT_EQ(CloudRankDelta(client_, "000002"), "") << "a single record";
    EXPECT_EQ(CloudRankDelta(client_, "999999"), "");
}

} // namespace
} // namespace fs::test
