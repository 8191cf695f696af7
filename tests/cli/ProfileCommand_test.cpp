/*
 * Runs the profile command against a fixture market served over HTTP, after the download command
 * has stored the ranked table in a temporary data directory. The fixture services can be made to
 * fail per endpoint or per fund code, so the tests check which cells of the 76-column ranking stay
 * empty, how often a notice is written and the exit code. Exit 2 marks bad arguments; exit 1 marks
 * a missing table, a limit above 300 or a fund whose summary failed.
 */
#include "cli/CliCommands.h"

#include "fixtures/FixtureServer.h"
#include "fixtures/MarketTestSupport.h"
#include "fixtures/ServiceFixtures.h"
#include "fund/profile/FundProfile.h"
#include "platform/DataDirectory.h"
#include "platform/ServiceAddresses.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace fs::cli {
namespace {

using fixtures::AnswerShape;
using fixtures::FixtureEndpoint;

// Splits each line on tabs and keeps empty cells: "a\t\tb" gives three cells, and a trailing tab
// gives a last empty one.
std::vector<std::vector<std::string>> Table(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (std::size_t tab = line.find('\t');; tab = line.find('\t', start)) {
            cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) {
                break;
            }
            start = tab + 1;
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

std::size_t Occurrences(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    // Counts matches that do not overlap, since each search resumes after the whole match: "aaaa"
    // holds "aa" twice.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// A data directory pointed at a fixture server, with the market downloaded.
class ProfileCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Running());
        // Routes the fixture services onto the server; the settings file written into home_ points
        // the commands at that server.
        services_.Register(server_);
        ASSERT_TRUE(fixtures::ServiceFixtures::WriteSettingsFile(home_.file(std::string(kSettingsFileName)),
                                                                 server_));
        SetDataDirectoryOverride(home_.path());
    }
    void TearDown() override { SetDataDirectoryOverride(""); }

    void Download() {
        std::ostringstream out;
        std::ostringstream err;
        // Fills the ranked table that profile reads; each test that needs the table calls this
        // first.
        ASSERT_EQ(RunDownloadCommand({}, out, err), 0) << err.str();
    }

    int Run(const Arguments& args) {
        out_.str("");
        err_.str("");
        return RunProfileCommand(args, out_, err_);
    }

    // Members start in declaration order, so market_ must stay above services_, which is built
    // from it; the tests also read the generated funds through market_.
    std::shared_ptr<fixtures::Market> market_ =
        std::make_shared<fixtures::Market>(fixtures::test::SmallMarket(320, 13));
    fixtures::ServiceFixtures services_{market_};
    fixtures::FixtureServer server_;
    test::TempDir home_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(ProfileCommandTest, FillsTheProfileColumnsOfTheRanking) {
    Download();
    ASSERT_EQ(Run({"--limit", "8"}), 0) << err_.str();
    const auto table = Table(out_.str());
    // --limit 8 gives a heading and eight rows. Data rows may have fewer cells than the 76
    // headings, hence the size check on each row.
    ASSERT_EQ(table.size(), 9u);
    ASSERT_EQ(table[0].size(), 76u);
    EXPECT_EQ(table[0][27], "基金规模");
    int estimates = 0;
    for (std::size_t row = 1; row < table.size(); ++row) {
        const auto& cells = table[row];
        ASSERT_GE(cells.size(), 68u) << row;
        EXPECT_FALSE(cells[27].empty()) << "基金规模 of row " << row;
        EXPECT_FALSE(cells[26].empty()) << "成立时间 of row " << row;
        EXPECT_FALSE(cells[48].empty()) << "基金经理 of row " << row;
        EXPECT_FALSE(cells[59].empty()) << "任职基数 of row " << row;
        // A fund younger than the 120 days the rank statistics take has none.
        const fixtures::GeneratedFund* fund = market_->FindFund(cells[1]);
        ASSERT_NE(fund, nullptr) << cells[1];
        // A fund aged 119 days gives 120, which is not above 120, so it has no 当前排名; at 120 days
        // it gives 121 and has one.
        EXPECT_EQ(cells[31].empty(), fund->ageDays + 1 <= 120) << "当前排名 of row " << row;
        // Cell 14 is filled for some funds only; wherever it is filled, cells 15 and 16 must be
        // filled too.
        estimates += cells[14].empty() ? 0 : 1;
        if (!cells[14].empty()) {
            EXPECT_FALSE(cells[15].empty());
            EXPECT_FALSE(cells[16].empty());
        }
    }
    EXPECT_GT(estimates, 0);
    EXPECT_NE(err_.str().find("扩展信息读取完毕！"), std::string::npos);
    EXPECT_EQ(err_.str().find(kProfileNoEstimateText), std::string::npos);
}

TEST_F(ProfileCommandTest, WithdrawnEstimatesAreSaidOnceAndLeaveTheCellsEmpty) {
    Download();
    // Three estimate endpoints fail in three different ways, yet kProfileNoEstimateText must
    // appear only once for the whole run.
    services_.SetShape(FixtureEndpoint::Valuation, AnswerShape::Redirect);
    services_.SetShape(FixtureEndpoint::RealTimeEstimate, AnswerShape::NotFound);
    services_.SetShape(FixtureEndpoint::DayChange, AnswerShape::Empty);
    ASSERT_EQ(Run({"--limit", "6", "--no-extended"}), 0) << err_.str();
    const auto table = Table(out_.str());
    ASSERT_EQ(table.size(), 7u);
    for (std::size_t row = 1; row < table.size(); ++row) {
        // A row too short to reach the cell counts as empty, and the size guard keeps the index
        // inside the row.
        EXPECT_TRUE(table[row].size() <= 14 || table[row][14].empty()) << row;
        EXPECT_FALSE(table[row][27].empty()) << "the summary still came";
        EXPECT_TRUE(table[row].size() <= 48 || table[row][48].empty()) << "no extended pass";
    }
    EXPECT_EQ(Occurrences(err_.str(), kProfileNoEstimateText), 1u) << err_.str();
}

TEST_F(ProfileCommandTest, TakesGivenCodes) {
    Download();
    const std::string code = market_->Funds().front().code;
    // 999999 is not in the market: it gets no row and is named on standard error, and the run
    // still exits 0.
    ASSERT_EQ(Run({"--codes", code + ",999999", "--no-extended"}), 0) << err_.str();
    const auto table = Table(out_.str());
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1][1], code);
    EXPECT_NE(err_.str().find("999999"), std::string::npos);
}

TEST_F(ProfileCommandTest, AFundWithoutSummaryIsSkippedAndTheRunFails) {
    Download();
    const std::string first = market_->Funds()[0].code;
    const std::string second = market_->Funds()[1].code;
    const std::string third = market_->Funds()[2].code;
    services_.SetShapeOfCode(FixtureEndpoint::FundSummary, second, AnswerShape::NotFound);
    // Only the second fund's summary fails. Its row stays but lacks 基金规模, the third row is still
    // filled, and the run exits 1.
    EXPECT_EQ(Run({"--codes", first + "," + second + "," + third, "--no-extended"}), 1) << err_.str();
    const auto table = Table(out_.str());
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[2][1], second);
    EXPECT_TRUE(table[2].size() <= 27 || table[2][27].empty()) << "the skipped row has no 基金规模";
    EXPECT_FALSE(table[1][27].empty());
    EXPECT_FALSE(table[3][27].empty()) << "the rows after it are filled";
    EXPECT_EQ(Occurrences(err_.str(), std::string(kProfileSummaryFailedText)), 1u) << err_.str();
    EXPECT_EQ(Occurrences(err_.str(), second), 1u) << err_.str();
}

TEST_F(ProfileCommandTest, ArgumentsTableAndLimits) {
    const struct {
        Arguments args;
        int exit;
    } badArguments[] = {
        {{"--limit"}, 2},      {{"--limit", "x"}, 2},
        {{"--codes", ","}, 2}, {{"--limit", "3", "--codes", "000001"}, 2},
        {{"--what"}, 2},
    };
    // Giving both --limit and --codes is refused, as are a bare separator and an unknown option.
    for (const auto& c : badArguments) {
        EXPECT_EQ(Run(c.args), c.exit) << c.args.front();
    }
    // Before Download there is no table, so the run fails without sending the server any request.
    EXPECT_EQ(Run({"--limit", "3"}), 1) << "no fund table yet";
    EXPECT_EQ(server_.RequestCount(), 0u);

    Download();
    // Clears the download's requests so the count below covers only the profile run; a limit of
    // 301 is refused before any request.
    server_.ClearRequests();
    EXPECT_EQ(Run({"--limit", "301"}), 1) << "longer than the window allows";
    EXPECT_NE(err_.str().find("列表信息超过300条"), std::string::npos);
    EXPECT_EQ(server_.RequestCount(), 0u);
}

} // namespace
} // namespace fs::cli
