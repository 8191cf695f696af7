/*
 * Runs the portfolio command against a data directory holding a ranked table of two funds and a
 * GBK code file, checking the list, the fee option, the estimate option and the refusals. Each
 * code-file line gives a code, an amount, a unit price and an optional date. Rows appear only for
 * codes the table holds, numbered by their line in the file, and seven total lines follow the
 * list. --estimate fetches day estimates from a fixture server named in the settings file.
 */
#include "cli/CliCommands.h"
#include "cli/OutputLines.h"

#include "fixtures/FixtureServer.h"
#include "fixtures/ServiceFixtures.h"
#include "fund/FundTable.h"
#include "platform/DataDirectory.h"
#include "platform/ServiceAddresses.h"
#include "ranking/FundTableSeed.h"
#include "support/TempDir.h"
#include "toolkit/Encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace fs::cli {
namespace {

constexpr const char* kHeadings =
    "序号\t*基金代码\t基金名称\t净值\t净值日期\t昨日比率\t6\t昨收\t预测今收\t实时预测\t"
    "$当前市值\t$持有收益\t收益率\t13\t14\t15\t16\t17\t*购买量\t*购买单价\t购买日期";

// A data directory with a ranked table of two funds and a code file of
// three lines, one of them for a fund the table lacks.
class PortfolioCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The override makes the ranked table path and jj.txt resolve inside home_; TearDown
        // clears it so later tests see the default directory.
        SetDataDirectoryOverride(home_.path());
        test::SeedFund first{.code = "000001", .name = "成长混合", .netValue = 1.6, .dayChange = 1.25};
        test::SeedFund second{.code = "000002", .name = "稳健债券", .netValue = 2, .dayChange = -0.5};
        ASSERT_TRUE(test::WriteFundTableFile(FundTable::RankedPath(), {first, second}));
        // Written as GBK with CRLF line ends; 999999, the second line, has no entry in the table.
        home_.write("jj.txt", Utf8ToGbk("000001,1000,1.5,一月\r\n999999,1,1\r\n000002,500,2\r\n"));
    }
    void TearDown() override { SetDataDirectoryOverride(""); }

    int Run(const Arguments& args) {
        out_.str("");
        err_.str("");
        return RunPortfolioCommand(args, out_, err_);
    }

    test::TempDir home_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(PortfolioCommandTest, PrintsTheListAndTheTotals) {
    ASSERT_EQ(Run({}), 0) << err_.str();
    // Row numbers follow file lines, so 000002 is numbered 3. For 000001, 1000 at 1.6 is 1600 and
    // yesterday's 1.25% of 1600 is 20. 总收益率 is 96.25 over the market value 2600, 3.7%, and 昨收率 is
    // 15 over 2600, 0.58%.
    const std::vector<std::string> expected = {
        kHeadings,
        "1\t000001\t成长混合\t1.6\t2021-11-19\t1.25\t\t20\t\t\t1600\t97.75\t6.51\t\t\t\t\t\t1000\t1.5\t一月",
        "3\t000002\t稳健债券\t2\t2021-11-19\t-0.5\t\t-5\t\t\t1000\t-1.5\t-0.15\t\t\t\t\t\t500\t2\t",
        "总市值：\t2600",
        "总盈亏：\t96.25",
        "总收益率：\t3.7%",
        "昨盈亏：\t15",
        "昨收率：\t0.58%",
        "今盈亏：\t",
        "今收益率：\t",
    };
    EXPECT_EQ(Lines(out_.str()), expected);

    // No fee: the cost is what the shares cost.
    ASSERT_EQ(Run({"--fee", "0"}), 0);
    // Index 4 is 总盈亏, after the heading, two rows and 总市值; with no fee it is 100, against 96.25
    // with the default.
    EXPECT_EQ(Lines(out_.str())[4], "总盈亏：\t100");
    // The option also takes the --fee=VALUE form, and fee 1 brings the total to 74.75.
    ASSERT_EQ(Run({"--fee=1"}), 0);
    EXPECT_EQ(Lines(out_.str())[4], "总盈亏：\t74.75");
}

TEST_F(PortfolioCommandTest, EstimatesTodayWhenAsked) {
    fixtures::FixtureServer server;
    ASSERT_TRUE(server.Running());
    ASSERT_TRUE(
        fixtures::ServiceFixtures::WriteSettingsFile(home_.file(std::string(kSettingsFileName)), server));
    // 000001 is estimated at -0.5%; 000002 gets an empty jsonpgz call, so its estimate cells stay
    // empty.
    server.Route("GET", "/js/000001.js",
                 fixtures::FixtureResponse::Text(R"(jsonpgz({"fundcode":"000001","gszzl":"-0.5"});)"));
    server.Route("GET", "/js/000002.js", fixtures::FixtureResponse::Text("jsonpgz();"));
    ASSERT_EQ(Run({"--estimate"}), 0) << err_.str();
    const std::vector<std::string> lines = Lines(out_.str());
    ASSERT_EQ(lines.size(), 10u);
    // -0.5% of 1600 gives today's -8, and the rate line is -8 over 2600, rounded to -0.31.
    EXPECT_NE(lines[1].find("\t-8\t-0.5\t1600\t"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\t-5\t\t\t1000\t"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[8], "今盈亏：\t-8");
    EXPECT_EQ(lines[9], "今收益率：\t-0.31");

    // A withdrawn service: nothing for any fund, said once.
    server.Route("GET", "/js/*", fixtures::FixtureResponse::Status(404, "<html>404</html>"));
    ASSERT_EQ(Run({"--estimate"}), 0);
    EXPECT_EQ(Lines(out_.str())[8], "今盈亏：\t");
    EXPECT_NE(err_.str().find("no estimate"), std::string::npos) << err_.str();
}

TEST_F(PortfolioCommandTest, RefusesBadArguments) {
    // A truncated option such as --estimat is refused, and 1.5x is refused whole rather than read
    // as 1.5.
    for (const Arguments& args : {Arguments{"--fee"}, Arguments{"--fee", "abc"}, Arguments{"--fee=1.5x"},
                                  Arguments{"--estimat"}, Arguments{"extra"}}) {
        EXPECT_EQ(Run(args), 2) << args.back();
        EXPECT_TRUE(out_.str().empty());
    }
}

TEST_F(PortfolioCommandTest, WithoutAFundTableListsNothing) {
    // With no ranked table only the heading and the totals print, so index 1 is 总市值 at 0; the run
    // still exits 0 and asks for a download.
    std::remove(FundTable::RankedPath().c_str());
    ASSERT_EQ(Run({}), 0);
    EXPECT_EQ(Lines(out_.str())[1], "总市值：\t0");
    EXPECT_NE(err_.str().find("download first"), std::string::npos);
}

} // namespace
} // namespace fs::cli
