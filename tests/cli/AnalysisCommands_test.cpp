/*
 * Runs the holdings, rating and trend commands against a fixture market that is downloaded once
 * into a temporary data directory for the whole suite. Each test captures the command's standard
 * output and error through Run, then checks the printed lines and the exit code: 0 on success, 1
 * when a service gives no usable answer, 2 for bad arguments. Tests change a fixture endpoint's
 * answer shape to simulate broken services, and TearDown puts every shape back to Normal. The last
 * test starts the built command-line program in a separate process and reads the width and height
 * out of the PNG files it writes.
 */
#include "cli/CliCommands.h"
#include "cli/OutputLines.h"

#include "fixtures/FixtureServer.h"
#include "fixtures/MarketTestSupport.h"
#include "fixtures/ServiceFixtures.h"
#include "platform/DataDirectory.h"
#include "platform/ServiceAddresses.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs::cli {
namespace {

using fixtures::AnswerShape;
using fixtures::FixtureEndpoint;

// A data directory pointing at a fixture server, with the market downloaded
// into the fund tables.
class AnalysisCommandsTest : public ::testing::Test {
protected:
    // Builds the market, registers its answers on one fixture server and writes a settings file
    // pointing every service there. It then downloads the fund tables that the commands read, and
    // keeps the codes of gpx and hhx funds as the equity funds the tests query.
    static void SetUpTestSuite() {
        market_ = std::make_shared<fixtures::Market>(fixtures::test::SmallMarket(120, 3));
        services_ = std::make_unique<fixtures::ServiceFixtures>(market_);
        server_ = std::make_unique<fixtures::FixtureServer>();
        services_->Register(*server_);
        home_ = std::make_unique<test::TempDir>();
        ASSERT_TRUE(fixtures::ServiceFixtures::WriteSettingsFile(home_->file(std::string(kSettingsFileName)),
                                                                 *server_));
        SetDataDirectoryOverride(home_->path());
        std::ostringstream out;
        std::ostringstream err;
        // Commands run later read the downloaded tables, so a failed download stops the whole
        // suite here.
        ASSERT_EQ(RunDownloadCommand({}, out, err), 0) << err.str();
        for (const fixtures::GeneratedFund& fund : market_->Funds()) {
            if (fund.typeKey == "gpx" || fund.typeKey == "hhx") {
                equities_.push_back(fund.code);
            }
        }
        // Tests use the first two equity codes and cannot run without them.
        ASSERT_GE(equities_.size(), 2u);
    }
    static void TearDownTestSuite() {
        // The override is dropped before the temporary directory it names is removed.
        SetDataDirectoryOverride("");
        server_.reset();
        services_.reset();
        home_.reset();
    }
    // Each test starts with the data directory pointing at the suite's home.
    void SetUp() override { SetDataDirectoryOverride(home_->path()); }
    void TearDown() override {
        // Answer shapes live on the suite-wide services_, so a shape set by one test would
        // otherwise carry over into the next.
        for (const FixtureEndpoint endpoint : fixtures::AllFixtureEndpoints()) {
            services_->SetShape(endpoint, AnswerShape::Normal);
        }
    }

    // Empties both captured streams before the command runs, so each check sees only that
    // command's output.
    int Run(int (*command)(const Arguments&, std::ostream&, std::ostream&), const Arguments& args) {
        out_.str("");
        err_.str("");
        return command(args, out_, err_);
    }

    static inline std::shared_ptr<fixtures::Market> market_;
    static inline std::unique_ptr<fixtures::ServiceFixtures> services_;
    static inline std::unique_ptr<fixtures::FixtureServer> server_;
    static inline std::unique_ptr<test::TempDir> home_;
    static inline std::vector<std::string> equities_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(AnalysisCommandsTest, HoldingsListsEveryHeldStockAndWithDiagnosisTheSums) {
    const std::string codes = equities_[0] + "," + equities_[1];
    ASSERT_EQ(Run(RunHoldingsCommand, {codes}), 0) << err_.str();
    // Row numbers read "fund-stock", so the first stock of the first fund is "1-1".
    std::vector<std::string> lines = Lines(out_.str());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "序号\t代码\t基金名称\t股票代码\t股票名称\t持有量\t现在股价\t持有市值\t占净值比");
    EXPECT_TRUE(lines[1].starts_with("1-1\t" + equities_[0] + "\t")) << lines[1];
    // The number of stock rows, the lines after the header; diagnosis must print the same ones
    // again.
    const std::size_t stockRows = lines.size() - 1;

    ASSERT_EQ(Run(RunHoldingsCommand, {codes, "--diagnose"}), 0) << err_.str();
    lines = Lines(out_.str());
    // Diagnosis adds a blank line, a fund header and one row for each of the two funds: header +
    // stock rows + 1 + 1 + 2.
    ASSERT_EQ(lines.size(), stockRows + 1 + 1 + 3);
    EXPECT_TRUE(lines[0].starts_with("序号\t代码\t基金名称\t股票代码")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("\t短期\t中期\t长期\t1\t2\t3\t4"));
    EXPECT_EQ(lines[stockRows + 1], "");
    EXPECT_EQ(lines[stockRows + 2], "序\t代码\t基金名称\t综合得分\t股票分和\t比例加权\t评级得分");
    const std::string fundRow = lines[stockRows + 3];
    EXPECT_TRUE(fundRow.starts_with("1\t" + equities_[0] + "\t")) << fundRow;
    // The fund row must carry at least one digit, its scores.
    EXPECT_NE(fundRow.find_last_of("0123456789"), std::string::npos);
}

TEST_F(AnalysisCommandsTest, RatingPrintsTheListTheBoxesAndTheMonitor) {
    ASSERT_EQ(Run(RunRatingCommand, {std::string(fixtures::kRatingPageStockCode)}), 0) << err_.str();
    const std::vector<std::string> lines = Lines(out_.str());
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[0], "序号\t评级公司\t评级日期\t评级\t评级经理");
    EXPECT_TRUE(lines[1].starts_with("1\t"));
    std::size_t at = 1;
    // The rating list has no fixed length, so the monitor block is found by its first line.
    while (at < lines.size() && !lines[at].starts_with("当前：")) {
        ++at;
    }
    // The block runs from the 当前： line through the score line to the eighth box at at + 9.
    ASSERT_LT(at + 9, lines.size());
    EXPECT_TRUE(lines[at].ends_with("  " + std::string(fixtures::kRatingPageStockCode))) << lines[at];
    EXPECT_TRUE(lines[at + 1].starts_with("得分：\t"));
    const char* boxes[] = {
        "买入：",           "强烈推荐：", "推荐：", "增持：", "谨慎推荐/谨慎增持/优于大市：",
        "中性/持有/审慎：", "减持：",     "卖出："};
    for (int box = 0; box < 8; ++box) {
        EXPECT_TRUE(
            lines[at + 2 + static_cast<std::size_t>(box)].starts_with(std::string(boxes[box]) + "\t"));
    }
    EXPECT_TRUE(lines.back().starts_with("max系数是： ")) << lines.back();
}

TEST_F(AnalysisCommandsTest, ServicesWithoutUsableAnswersExitOne) {
    // An unknown code fails with a message containing 未找到 rather than printing an empty table.
    EXPECT_EQ(Run(RunHoldingsCommand, {"999999"}), 1);
    EXPECT_NE(err_.str().find("未找到"), std::string::npos) << err_.str();
    services_->SetShape(FixtureEndpoint::Holdings, AnswerShape::HtmlPage);
    EXPECT_EQ(Run(RunHoldingsCommand, {equities_[0]}), 1);
    services_->SetShape(FixtureEndpoint::StockRating, AnswerShape::HtmlPage);
    EXPECT_EQ(Run(RunRatingCommand, {"600519"}), 1);
    services_->SetShape(FixtureEndpoint::NavHistory, AnswerShape::NotFound);
    EXPECT_EQ(Run(RunTrendCommand, {equities_[0]}), 1);
    EXPECT_FALSE(err_.str().empty());
}

// A GBK-encoded holdings answer must print exactly what the same answer in the normal encoding
// prints.
TEST_F(AnalysisCommandsTest, GbkHoldingsKeepTheirNames) {
    services_->SetShape(FixtureEndpoint::Holdings, AnswerShape::Gbk);
    ASSERT_EQ(Run(RunHoldingsCommand, {equities_[0]}), 0);
    const std::string gbk = out_.str();
    services_->SetShape(FixtureEndpoint::Holdings, AnswerShape::Normal);
    ASSERT_EQ(Run(RunHoldingsCommand, {equities_[0]}), 0);
    EXPECT_EQ(gbk, out_.str());
}

TEST_F(AnalysisCommandsTest, BadArgumentsExitTwo) {
    using Command = int (*)(const Arguments&, std::ostream&, std::ostream&);
    // Refused cases include a missing code, two codes, a code list holding only a comma, --class
    // outside 1 to 5 or with no value, and --png with no file after it.
    const std::pair<Command, Arguments> cases[] = {
        {RunHoldingsCommand, {}},
        {RunHoldingsCommand, {"--diagnose"}},
        {RunHoldingsCommand, {"000001", "000002"}},
        {RunHoldingsCommand, {","}},
        {RunRatingCommand, {}},
        {RunRatingCommand, {"600519", "--class", "6"}},
        {RunRatingCommand, {"600519", "--class", "0"}},
        {RunRatingCommand, {"600519", "--class"}},
        {RunRatingCommand, {"600519", "--png"}},
        {RunTrendCommand, {}},
        {RunTrendCommand, {"320007", "--png"}},
        {RunTrendCommand, {"320007", "--bogus"}},
    };
    for (const auto& [command, args] : cases) {
        EXPECT_EQ(Run(command, args), 2) << (args.empty() ? "" : args.front());
    }
}

// Width and height of a PNG file's header.
std::pair<int, int> PngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(24, '\0');
    in.read(bytes.data(), 24);
    if (!in || bytes.compare(1, 3, "PNG") != 0) {
        return {0, 0};
    }
    const auto number = [&](int at) {
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            // Each byte is read as unsigned so that values above 127 do not turn negative.
            value = value * 256 + static_cast<unsigned char>(bytes[static_cast<std::size_t>(at + i)]);
        }
        return value;
    };
    return {number(16), number(20)};
}

TEST_F(AnalysisCommandsTest, PicturesAreDrawnOffScreen) {
    ASSERT_TRUE(std::filesystem::exists(FUNDSCORER_CLI_PATH)) << "build fundscorer-cli first";
    const struct {
        QStringList args;
        std::string file;
    } cases[] = {
        {{QStringLiteral("trend"), QString::fromStdString(equities_[0]), QStringLiteral("--png")}, "t.png"},
        {{QStringLiteral("rating"), QStringLiteral("600519"), QStringLiteral("--class"), QStringLiteral("2"),
          QStringLiteral("--png")},
         "r.png"},
    };
    for (const auto& c : cases) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FUNDSCORER_HOME"), QString::fromStdString(home_->path()));
        // Without DISPLAY the program must still draw, which it can only do off screen.
        environment.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(environment);
        // The output file is passed as the argument after --png.
        process.start(QStringLiteral(FUNDSCORER_CLI_PATH),
                      QStringList(c.args) << QString::fromStdString(home_->file(c.file)));
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        // The written picture must have the chart canvas's 610 x 216 size.
        EXPECT_EQ(PngSize(home_->file(c.file)), (std::pair{610, 216})) << c.file;
    }
}

} // namespace
} // namespace fs::cli
