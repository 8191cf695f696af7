#include "history/DailyArchive.h"

#include "cli/CliCommands.h"
#include "fixtures/FixtureServer.h"
#include "fixtures/MarketTestSupport.h"
#include "fixtures/ServiceFixtures.h"
#include "fund/FundTable.h"
#include "platform/DataDirectory.h"
#include "platform/ServiceAddresses.h"
#include "platform/TableStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fs {
namespace {

TEST(ArchiveSettings, FromTheBoxTexts) {
    const struct {
        const char* top;
        const char* days;
        int expectedTop;
        int expectedDays;
    } cases[] = {
        {"1000", "365", 1000, 365}, {"50", "30", 50, 30},     {"", "", 0, 365},    {"0", "0", 0, 365},
        {"-5", "-1", 0, 365},       {"12.9", "400", 12, 365}, {"abc", "7x", 0, 7}, {"3000", "1", 3000, 1},
    };
    for (const auto& c : cases) {
        const DailyArchiveSettings settings = ArchiveSettingsFromTexts(c.top, c.days);
        EXPECT_EQ(settings.topCount, c.expectedTop) << c.top;
        EXPECT_EQ(settings.keepDays, c.expectedDays) << c.days;
    }
}

// Downloads from a fixture server into a scratch data directory.
class DownloadArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Running());
        services.Register(server);
        SetDataDirectoryOverride(home.path());
        options.scoreWeights = WeightsFromTexts(kDefaultScoreWeightTexts);
        options.amplitudeWeights = WeightsFromTexts(kDefaultAmplitudeWeightTexts);
        options.serviceBaseUrl = "http://127.0.0.1:" + std::to_string(server.Port());
        options.openRankedTable = false;
        settings.path = home.file("history.db");
        settings.topCount = 30;
    }
    void TearDown() override { SetDataDirectoryOverride(""); }

    ArchivedDownload Download() {
        TableStore tables;
        MarketDownloadSession session;
        ArchivedDownload result = DownloadAndArchive(options, session, tables, settings);
        tables.CloseAll();
        return result;
    }

    std::shared_ptr<fixtures::Market> market =
        std::make_shared<fixtures::Market>(fixtures::test::SmallMarket(80, 5));
    fixtures::ServiceFixtures services{market};
    fixtures::FixtureServer server;
    test::TempDir home;
    MarketDownloadOptions options;
    DailyArchiveSettings settings;
};

TEST_F(DownloadArchiveTest, KeepsTheTopOfTheRankedTableUnderItsDataDay) {
    const ArchivedDownload first = Download();
    ASSERT_EQ(first.download.status, MarketDownloadStatus::Stored);
    EXPECT_EQ(first.archivedDay, fixtures::IsoDate(market->NavDay()));

    RankArchive archive;
    ASSERT_TRUE(archive.Open(settings.path));
    const auto day = archive.Day(first.archivedDay);
    ASSERT_EQ(day.size(), 30u);
    TableStore tables;
    ASSERT_TRUE(FundTable::Open(tables, FundTable::RankedPath()));
    for (const ArchivedFund& fund : day) {
        EXPECT_EQ(fund.code, tables.ReadText(FundTable::Code)) << fund.rank;
        EXPECT_EQ(fund.composite, tables.ReadNumber(FundTable::Composite)) << fund.rank;
        EXPECT_EQ(fund.score, tables.ReadNumber(FundTable::Score)) << fund.rank;
        EXPECT_EQ(fund.grade, tables.ReadNumber(FundTable::Grade)) << fund.rank;
        EXPECT_EQ(fund.netValue, tables.ReadNumber(FundTable::NetValue)) << fund.rank;
        tables.Skip(1);
    }
    tables.CloseAll();

    // The same data day again replaces it; the archive keeps one day.
    settings.topCount = 10;
    ASSERT_EQ(Download().archivedDay, first.archivedDay);
    EXPECT_EQ(archive.Days().size(), 1u);
    EXPECT_EQ(archive.Day(first.archivedDay).size(), 10u);
}

TEST_F(DownloadArchiveTest, NothingIsArchivedWhenSwitchedOffOrFailed) {
    settings.topCount = 0;
    const ArchivedDownload off = Download();
    EXPECT_EQ(off.download.status, MarketDownloadStatus::Stored);
    EXPECT_EQ(off.archivedDay, "");
    EXPECT_TRUE(off.download.topRecords.empty());

    settings.topCount = 30;
    services.SetShape(fixtures::FixtureEndpoint::FundList, fixtures::AnswerShape::NoData);
    EXPECT_EQ(Download().archivedDay, "");
    RankArchive archive;
    ASSERT_TRUE(archive.Open(settings.path));
    EXPECT_TRUE(archive.Days().empty());
}

} // namespace
} // namespace fs
