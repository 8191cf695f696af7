/*
 * Runs the download command against fixture servers holding an 80-fund market and checks what it
 * prints, which list it requests and what it stores in the download and ranked fund tables. Each
 * test gets a temporary data directory whose settings point every service at the fixture servers.
 * Broken answers are simulated by setting the fund-list endpoint's shape, and the tests check that
 * the command fails with exit 1, its failure text and both table files left byte for byte as they
 * were. Argument errors exit 2 without any request, and the last test runs the built program as a
 * separate process.
 */
#include "cli/CliCommands.h"

#include "fixtures/FixtureServer.h"
#include "fixtures/MarketTestSupport.h"
#include "fixtures/ServiceFixtures.h"
#include "fixtures/ServiceServers.h"
#include "fund/FundTable.h"
#include "fund/MarketDownload.h"
#include "fund/MarketListEndpoints.h"
#include "platform/DataDirectory.h"
#include "platform/ServiceAddresses.h"
#include "platform/TableStore.h"
#include "support/FixturePorts.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>

namespace fs::cli {
namespace {

using fixtures::AnswerShape;
using fixtures::FixtureEndpoint;

// Reads the whole file as bytes; a missing file gives an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A data directory whose settings file points the fund-list service (and
// every other one) at a fixture server holding a small market.
class DownloadCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(servers_.Running());
        ASSERT_TRUE(servers_.WriteSettingsFile(home_.file(std::string(kSettingsFileName))));
        SetDataDirectoryOverride(home_.path());
    }
    void TearDown() override { SetDataDirectoryOverride(""); }

    int Run(const Arguments& args) {
        out_.str("");
        err_.str("");
        return RunDownloadCommand(args, out_, err_);
    }

    // Returns -1 when the table cannot be opened, so a missing table never matches a fund count.
    int RecordCount(const std::string& path) {
        TableStore store;
        return FundTable::Open(store, path) ? store.RecordCount() : -1;
    }

    std::shared_ptr<fixtures::Market> market_ =
        std::make_shared<fixtures::Market>(fixtures::test::SmallMarket(80, 11));
    fixtures::ServiceFixtures services_{market_};
    fixtures::ServiceServers servers_{services_, test::FixturePorts()};
    // This reference must be declared after servers_, whose member it names, so that servers_ is
    // built first.
    fixtures::FixtureServer& server_ = servers_.Server(service::kFundList);
    test::TempDir home_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(DownloadCommandTest, DownloadsTheSelectedTypeIntoBothTables) {
    const struct {
        Arguments args;
        const char* typeKey;
        int typeIndex;
    } cases[] = {
        {{}, "all", 0},
        {{"--type", "3"}, "zqx", 3},
        {{"--type=9"}, "QDII", 9},
    };
    // Must match the whole output: the fund count, then a time in seconds with optional decimals.
    const std::regex line(R"(downloaded (\d+) funds in \d+(\.\d+)? s\n)");
    for (const auto& c : cases) {
        // Clears earlier requests so the count below covers this run only.
        server_.ClearRequests();
        ASSERT_EQ(Run(c.args), 0) << c.typeKey << ": " << err_.str();
        EXPECT_EQ(err_.str(), "");
        std::smatch match;
        const std::string printed = out_.str();
        ASSERT_TRUE(std::regex_match(printed, match, line)) << printed;
        const int listed = static_cast<int>(market_->FundsOfType(c.typeKey).size());
        EXPECT_EQ(std::stoi(match[1]), listed) << c.typeKey;
        // Each download makes exactly one list request, to the path of the chosen type.
        ASSERT_EQ(server_.RequestCount(), 1u);
        EXPECT_EQ(server_.LastRequest()->path, MarketListPath(c.typeIndex));
        EXPECT_EQ(RecordCount(FundTable::DownloadPath()), listed);
        EXPECT_EQ(RecordCount(FundTable::RankedPath()), listed);
    }
}

TEST_F(DownloadCommandTest, AListWithAMemberMoreIsStoredWithOneWarning) {
    // An answer whose records carry one member more than expected is still stored.
    services_.SetShape(FixtureEndpoint::FundList, AnswerShape::ExtraMember);
    ASSERT_EQ(Run({}), 0) << err_.str();
    EXPECT_EQ(out_.str().rfind("downloaded ", 0), 0u) << out_.str();
    const std::string warning = err_.str();
    EXPECT_NE(warning.find("F007"), std::string::npos) << warning;
    // The warning names F007 and must appear on one line only, not once per fund.
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << "said once: " << warning;
}

TEST_F(DownloadCommandTest, FailureIsReportedAndLeavesTheTablesAlone) {
    // A good download first, so there are table files to compare against.
    ASSERT_EQ(Run({}), 0);
    const std::string download = FileBytes(FundTable::DownloadPath());
    const std::string ranked = FileBytes(FundTable::RankedPath());
    for (const AnswerShape shape : {AnswerShape::HtmlPage, AnswerShape::Truncated, AnswerShape::NoData}) {
        services_.SetShape(FixtureEndpoint::FundList, shape);
        EXPECT_EQ(Run({}), 1);
        EXPECT_EQ(out_.str(), "");
        // An answer that parses but holds no funds gives the NoFunds text; HTML and truncated
        // answers both give ListUnavailable.
        const std::string expected =
            std::string(MarketDownloadFailureText(shape == AnswerShape::NoData
                                                      ? MarketDownloadStatus::NoFunds
                                                      : MarketDownloadStatus::ListUnavailable)) +
            "\n";
        EXPECT_EQ(err_.str(), expected);
        // A failed download must leave both tables as they were, byte for byte.
        EXPECT_TRUE(FileBytes(FundTable::DownloadPath()) == download);
        EXPECT_TRUE(FileBytes(FundTable::RankedPath()) == ranked);
    }
    EXPECT_EQ(MarketDownloadFailureText(MarketDownloadStatus::ListUnavailable),
              "下载数据：读网失败、解析失败！可能是你的网络不好~");
}

TEST_F(DownloadCommandTest, RefusesWhatItDoesNotUnderstand) {
    const struct {
        Arguments args;
        int exitCode;
        const char* errPart;
    } cases[] = {
        {{"--type"}, 2, "--type needs a number"},    {{"--type", "12"}, 2, "'12' is not a type"},
        {{"--type", "-1"}, 2, "'-1' is not a type"}, {{"--type", "x"}, 2, "'x' is not a type"},
        {{"--type="}, 2, "'' is not a type"},        {{"--kind", "1"}, 2, "unknown argument '--kind'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), c.exitCode) << c.errPart;
        EXPECT_NE(err_.str().find(c.errPart), std::string::npos) << err_.str();
    }
    // No case may reach the server or create the download table; arguments are checked first.
    EXPECT_EQ(server_.RequestCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(FundTable::DownloadPath()));

    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out_.str().find("Usage: fundscorer-cli download [--type N]"), std::string::npos);
}

TEST_F(DownloadCommandTest, TheProgramRunsItFromTheCommandLine) {
    ASSERT_TRUE(std::filesystem::exists(FUNDSCORER_CLI_PATH)) << "build fundscorer-cli first";
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FUNDSCORER_HOME"), QString::fromStdString(home_.path()));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(FUNDSCORER_CLI_PATH),
                  {QStringLiteral("download"), QStringLiteral("--type"), QStringLiteral("2")});
    // Waits up to 120 seconds for the program to finish.
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const std::string printed = process.readAllStandardOutput().toStdString();
    // Type 2 selects the hhx funds, so their count must appear in the printed line.
    const std::string expected =
        "downloaded " + std::to_string(market_->FundsOfType("hhx").size()) + " funds in ";
    EXPECT_EQ(printed.substr(0, expected.size()), expected) << printed;

    // The shape set here applies to the fixture's next answer, so the second run of the program
    // gets an empty list.
    services_.SetShape(FixtureEndpoint::FundList, AnswerShape::Empty);
    process.start(QStringLiteral(FUNDSCORER_CLI_PATH), {QStringLiteral("download")});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              "下载数据：读网失败、解析失败！可能是你的网络不好~\n");
}

} // namespace
} // namespace fs::cli
