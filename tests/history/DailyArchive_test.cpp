#include "history/DailyArchive.h"

#include "history/Backtest.h"

#include "cli/CliCommands.h"
#include "estimate/EstimateLedger.h"
#include "fixtures/FixtureServer.h"
#include "fixtures/MarketTestSupport.h"
#include "fixtures/ServiceFixtures.h"
#include "fund/FundTable.h"
#include "platform/DataDirectory.h"
#include "platform/ServiceAddresses.h"
#include "platform/TableStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <numeric>
#include <optional>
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

// A fund of a hand-made whole-market download: composite and net value on
// a net-value date.
MarketFundRecord Record(const std::string& code, int composite, double netValue, const std::string& date) {
    MarketFundRecord record;
    record.code = code;
    record.rating.composite = composite;
    record.netValue = netValue;
    record.netDate = date;
    record.returns = {1, 2, 3, 4, 5, 6, 7};
    record.returnGiven.fill(true);
    return record;
}

class ArchiveMarketTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.path = home.file("history.db");
        settings.topCount = 3;
        ASSERT_TRUE(archive.Open(settings.path));
    }
    MarketArchiveResult Archive(const std::vector<MarketFundRecord>& market) {
        return ArchiveMarket(market, DefaultRankingWeights(), settings);
    }
    std::vector<std::string> Codes(const std::string& day) const {
        std::vector<std::string> codes;
        for (const ArchivedFund& fund : archive.Day(day)) {
            codes.push_back(fund.code);
        }
        return codes;
    }
    std::vector<std::string> SnapshotCodes(std::size_t index) const {
        MarketSnapshot snapshot;
        EXPECT_TRUE(UnpackSnapshot(archive.Snapshots().at(index).packed, snapshot));
        std::vector<std::string> codes;
        for (const SnapshotFund& fund : snapshot) {
            codes.push_back(fund.code);
        }
        return codes;
    }

    test::TempDir home;
    DailyArchiveSettings settings;
    RankArchive archive;
};

// In the middle of the evening release some funds carry today's date, most
// still yesterday's. Yesterday's day once took them in with today's values
// (their later change then read 0); now each fund goes only under its own
// date, and yesterday's whole day is not replaced by the thinner one.
TEST_F(ArchiveMarketTest, AHalfPublishedEveningMixesNoDays) {
    const std::string monday = "2026-03-02";
    const std::string tuesday = "2026-03-03";
    const std::vector<MarketFundRecord> wholeMonday = {
        Record("A", 50, 1.0, monday), Record("B", 40, 2.0, monday), Record("C", 30, 3.0, monday),
        Record("D", 20, 4.0, monday), Record("E", 10, 5.0, monday)};
    ASSERT_EQ(Archive(wholeMonday).status, ArchiveStatus::Written);

    // Tuesday evening: A and D already published.
    std::vector<MarketFundRecord> evening = wholeMonday;
    evening[0] = Record("A", 90, 1.1, tuesday);
    evening[3] = Record("D", 60, 4.4, tuesday);
    const MarketArchiveResult mixed = Archive(evening);
    EXPECT_EQ(mixed.day, monday) << "most funds still carry Monday";
    EXPECT_EQ(mixed.datedFunds, 3);
    EXPECT_EQ(mixed.status, ArchiveStatus::KeptFuller);
    EXPECT_EQ(Codes(monday), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(archive.Day(monday)[0].netValue, 1.0) << "Monday keeps Monday's values";
    EXPECT_EQ(archive.Days(), std::vector<std::string>{monday});

    // Into an empty archive the same evening writes Monday without the
    // funds already on Tuesday, ranked among themselves.
    archive.Close();
    settings.path = home.file("fresh.db");
    ASSERT_TRUE(archive.Open(settings.path));
    ASSERT_EQ(Archive(evening).status, ArchiveStatus::Written);
    EXPECT_EQ(Codes(monday), (std::vector<std::string>{"B", "C", "E"}));
    EXPECT_EQ(archive.Day(monday)[0].rank, 1);
    EXPECT_EQ(SnapshotCodes(0), (std::vector<std::string>{"B", "C", "E"}));

    // Once the whole of Tuesday is out it becomes a day of its own.
    std::vector<MarketFundRecord> wholeTuesday = evening;
    for (MarketFundRecord& record : wholeTuesday) {
        record.netDate = tuesday;
    }
    EXPECT_EQ(Archive(wholeTuesday).status, ArchiveStatus::Written);
    EXPECT_EQ(archive.Days(), (std::vector<std::string>{monday, tuesday}));
    EXPECT_EQ(Codes(tuesday), (std::vector<std::string>{"A", "D", "B"}));
}

// The backtest's benchmark was the funds still archived on the sell day: the
// survivors of the top, which the top's own losers had left. The snapshot
// holds every fund of the day, so a fund that fell out of the archived top
// is still measured.
TEST_F(ArchiveMarketTest, TheBenchmarkIsTheWholeMarketNotTheSurvivors) {
    settings.topCount = 2;
    ASSERT_EQ(Archive({Record("A", 50, 1.0, "2026-03-02"), Record("B", 40, 1.0, "2026-03-02"),
                       Record("C", 30, 1.0, "2026-03-02"), Record("D", 20, 1.0, "2026-03-02")})
                  .status,
              ArchiveStatus::Written);
    // B crashed out of the top; C and D rose into it.
    ASSERT_EQ(Archive({Record("A", 50, 1.1, "2026-03-03"), Record("B", 10, 0.5, "2026-03-03"),
                       Record("C", 45, 1.0, "2026-03-03"), Record("D", 40, 1.0, "2026-03-03")})
                  .status,
              ArchiveStatus::Written);
    EXPECT_EQ(Codes("2026-03-03"), (std::vector<std::string>{"A", "C"}));
    BacktestOptions options;
    options.top = 1;
    options.hold = 1;
    const BacktestResult result = RunBacktest(archive.Snapshots(), options);
    ASSERT_EQ(result.testDays, 1);
    const BacktestDay& day = result.strategies[0].days[0];
    EXPECT_EQ(day.universe, 4);
    EXPECT_NEAR(day.universeChange, (10 - 50 + 0 + 0) / 4.0, 1e-9) << "B's fall counts";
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

// A narrower fund type downloaded on the same data day once replaced the
// whole market's day with a part of it.
TEST_F(DownloadArchiveTest, ANarrowerDownloadLeavesTheArchivedDayAlone) {
    const ArchivedDownload whole = Download();
    ASSERT_EQ(whole.archive.status, ArchiveStatus::Written);
    RankArchive archive;
    ASSERT_TRUE(archive.Open(settings.path));
    const auto before = archive.Day(whole.archivedDay);
    const auto snapshotBefore = archive.Snapshots();

    options.typeIndex = 3; // 债券型
    const ArchivedDownload bonds = Download();
    ASSERT_EQ(bonds.download.status, MarketDownloadStatus::Stored);
    EXPECT_EQ(bonds.archive.status, ArchiveStatus::NotWholeMarket);
    EXPECT_EQ(bonds.archivedDay, "");
    const auto after = archive.Day(whole.archivedDay);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < after.size(); ++k) {
        EXPECT_EQ(after[k].code, before[k].code) << k;
    }
    EXPECT_EQ(archive.Snapshots()[0].packed, snapshotBefore[0].packed);
}

TEST_F(DownloadArchiveTest, TheDayKeepsItsWeightsAndEveryFundInItsSnapshot) {
    options.scoreWeights.values[4] = 3; // one year weighs more than by default
    const ArchivedDownload first = Download();
    ASSERT_EQ(first.archive.status, ArchiveStatus::Written);
    RankArchive archive;
    ASSERT_TRUE(archive.Open(settings.path));
    EXPECT_EQ(archive.Weights(first.archivedDay),
              RankingWeightsText({options.scoreWeights, options.amplitudeWeights}));
    MarketSnapshot snapshot;
    ASSERT_TRUE(UnpackSnapshot(archive.Snapshots()[0].packed, snapshot));
    EXPECT_EQ(static_cast<int>(snapshot.size()), first.archive.datedFunds)
        << "every fund of the day, not only the archived top " << settings.topCount;
    // Ranked again with the download's weights, the snapshot gives the
    // archived order.
    std::vector<int> composites;
    for (const SnapshotFund& fund : snapshot) {
        composites.push_back(
            FundScoring::Rate(ScoredReturns(fund.returns), options.scoreWeights, options.amplitudeWeights)
                .composite);
    }
    std::vector<std::size_t> order(snapshot.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return composites[a] > composites[b]; });
    const auto day = archive.Day(first.archivedDay);
    for (std::size_t k = 0; k < day.size(); ++k) {
        EXPECT_EQ(snapshot[order[k]].code, day[k].code) << k;
    }
}

// The ledger is closed while the tables are written, by whole-market and
// narrower downloads alike, with the changes the tables hold; an answer
// without funds closes nothing.
TEST_F(DownloadArchiveTest, EveryStoredDownloadClosesTheLedgerWithItsPublishedChanges) {
    const std::string day = fixtures::IsoDate(market->NavDay());
    const auto bonds = market->FundsOfType("zqx");
    const auto others = market->FundsOfType("gpx");
    ASSERT_FALSE(bonds.empty() || others.empty());
    // One fund of the narrower list and one outside it.
    const std::vector<std::string> codes = {bonds[0]->code, others[0]->code};
    const auto record = [&] {
        estimate::EstimateLedger ledger;
        ASSERT_TRUE(ledger.Open(settings.path));
        std::vector<estimate::LedgerRow> rows;
        for (const std::string& code : codes) {
            rows.push_back(
                {day, code, estimate::EstimateMethod::Scaled, 0.5, 60.0, day + " 14:50:00", std::nullopt});
        }
        ASSERT_TRUE(ledger.Record(rows, 365));
    };
    const auto published = [&](const std::string& code) {
        estimate::EstimateLedger ledger;
        EXPECT_TRUE(ledger.Open(settings.path));
        const auto rows = ledger.Rows(day, code);
        return rows.empty() ? std::nullopt : rows[0].published;
    };

    services.SetShape(fixtures::FixtureEndpoint::FundList, fixtures::AnswerShape::NoData);
    record();
    EXPECT_NE(Download().download.status, MarketDownloadStatus::Stored);
    EXPECT_FALSE(published(codes[0]));

    services.SetShape(fixtures::FixtureEndpoint::FundList, fixtures::AnswerShape::Normal);
    for (const int type : {3, 0}) { // a narrower list, then the whole market
        SCOPED_TRACE(type);
        record();
        options.typeIndex = type;
        ASSERT_EQ(Download().download.status, MarketDownloadStatus::Stored);
        TableStore tables;
        ASSERT_TRUE(FundTable::Open(tables, FundTable::DownloadPath()));
        for (const std::string& code : codes) {
            tables.GoFirst();
            if (!tables.FindNext(FundTable::Code, code)) {
                EXPECT_FALSE(published(code)) << code << " is not in this list";
                continue;
            }
            ASSERT_EQ(tables.ReadText(FundTable::NetDate).substr(0, 10), day);
            EXPECT_EQ(published(code), std::optional<double>(tables.ReadNumber(FundTable::DayChange)))
                << code;
        }
        tables.CloseAll();
    }
}

TEST_F(DownloadArchiveTest, NothingIsArchivedWhenSwitchedOffOrFailed) {
    settings.topCount = 0;
    const ArchivedDownload off = Download();
    EXPECT_EQ(off.download.status, MarketDownloadStatus::Stored);
    EXPECT_EQ(off.archivedDay, "");
    EXPECT_EQ(off.archive.status, ArchiveStatus::Off);
    EXPECT_TRUE(off.download.topRecords.empty());

    settings.topCount = 30;
    services.SetShape(fixtures::FixtureEndpoint::FundList, fixtures::AnswerShape::NoData);
    EXPECT_EQ(Download().archivedDay, "");
    RankArchive archive;
    ASSERT_TRUE(archive.Open(settings.path));
    EXPECT_TRUE(archive.Days().empty());
}

// The day is staged beside the table writes: when the tables cannot be put
// in place it is undone, and the archive is free for the next download.
TEST_F(DownloadArchiveTest, ADownloadWhoseTablesFailLeavesNoDay) {
    // A folder where the ranked file goes cannot be replaced.
    std::filesystem::create_directory(FundTable::RankedPath());
    const ArchivedDownload failed = Download();
    EXPECT_EQ(failed.download.status, MarketDownloadStatus::SortFailed);
    EXPECT_EQ(failed.archivedDay, "");
    RankArchive archive;
    ASSERT_TRUE(archive.Open(settings.path));
    EXPECT_TRUE(archive.Days().empty());
    EXPECT_TRUE(archive.Snapshots().empty());

    std::filesystem::remove(FundTable::RankedPath());
    EXPECT_EQ(Download().archive.status, ArchiveStatus::Written);
    EXPECT_EQ(archive.Days().size(), 1u);
}

} // namespace
} // namespace fs
