/*
 * Runs the estimate subcommand of the command-line tool in process against a temporary home
 * folder. It checks that malformed argument lists exit with status 2, and that report mode prints
 * one accuracy row per fund and method, followed by rows over all funds. Run prepends the program
 * name, the home option and the subcommand, so each test passes only the words after "estimate".
 * The report test fills the ledger file directly before running the command.
 */
#include "support/CliInProcess.h"

#include "estimate/EstimateLedger.h"
#include "platform/DataDirectory.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

namespace fs::cli {
namespace {

class EstimateCommandTest : public ::testing::Test {
protected:
    // Resets the data-directory override to an empty path after each test, so a later test does
    // not see this test's folder.
    void TearDown() override { SetDataDirectoryOverride(""); }

    int Run(std::vector<std::string> words) {
        words.insert(words.begin(), {"fundscorer-cli", "--home", home.path(), "estimate"});
        return test::RunCliWords(std::move(words), out, err);
    }

    test::TempDir home;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(EstimateCommandTest, BadArgumentsExitTwo) {
    // Each list must be refused with status 2: no code, an unknown method, --days with no value, a
    // code with a letter, --report together with a code, --days 0, and two codes at once.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--method", "best", "000001"},
        {"000001", "--days"},
        {"12a456"},
        {"--report", "000001"},
        {"--report", "--days", "0"},
        {"000001", "000002"},
    };
    for (const auto& words : cases) {
        EXPECT_EQ(Run(words), 2) << ::testing::PrintToString(words);
    }
}

TEST_F(EstimateCommandTest, ReportPrintsEachFundAndMethodThenAll) {
    {
        estimate::EstimateLedger ledger;
        ASSERT_TRUE(ledger.Open(home.file("history.db")));
        using estimate::EstimateMethod;
        ASSERT_TRUE(
            ledger.Record({{"2026-12-07", "000001", EstimateMethod::Scaled, 1.10, 50.0, "", std::nullopt},
                           {"2026-12-07", "000002", EstimateMethod::Scaled, -0.40, 80.0, "", std::nullopt},
                           {"2026-12-07", "000002", EstimateMethod::Index, 0.40, 80.0, "", std::nullopt}},
                          365));
        // Every code publishes for 2026-12-07: 1.0 for 000001 and −0.2 for the rest. Close returns
        // 3, one closed row per recorded estimate.
        ASSERT_EQ(ledger.Close([](const std::string& code) {
            return std::optional<estimate::PublishedChange>({"2026-12-07", code == "000001" ? 1.0 : -0.2});
        }),
                  3);
    }
    EXPECT_EQ(Run({"--report"}), 0) << err.str();
    // Errors are estimate minus published: 1.10−1.0 = +0.10, −0.40−(−0.2) = −0.20 and 0.40−(−0.2)
    // = +0.60. The all-funds Scaled row averages +0.10 and −0.20: MAE 0.150, RMSE √(0.05/2) =
    // 0.158 and bias −0.050. The 0.60 error exceeds 0.5, so its share is 0.0.
    EXPECT_EQ(out.str(), "基金代码\t方法\t样本天数\t平均绝对误差\t均方根误差\t平均偏差\t误差≤0.5比例\n"
                         "000001\t持仓放大\t1\t0.100\t0.100\t0.100\t100.0\n"
                         "000002\t持仓放大\t1\t0.200\t0.200\t-0.200\t100.0\n"
                         "000002\t持仓+指数\t1\t0.600\t0.600\t0.600\t0.0\n"
                         "全部\t持仓放大\t2\t0.150\t0.158\t-0.050\t100.0\n"
                         "全部\t持仓+指数\t1\t0.600\t0.600\t0.600\t0.0\n");
    // With --code the report is limited to 000001, so 000002 must not appear in the output.
    EXPECT_EQ(Run({"--report", "--code", "000001"}), 0);
    EXPECT_EQ(out.str().find("000002"), std::string::npos);
}

} // namespace
} // namespace fs::cli
