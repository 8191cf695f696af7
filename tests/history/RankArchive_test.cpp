#include "history/DataDay.h"
#include "history/RankArchive.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace fs {
namespace {

std::vector<ArchivedFund> Funds(int count, int codeBase, const std::string& date) {
    std::vector<ArchivedFund> funds;
    for (int k = 0; k < count; ++k) {
        ArchivedFund fund;
        fund.code = std::to_string(codeBase + k);
        fund.rank = k + 1;
        fund.composite = 1000 - k;
        fund.score = 1100 - k;
        fund.amplitude = 100;
        fund.grade = 3;
        fund.ratios = {1.5, std::nan(""), 0.25, -1};
        fund.netValue = 1 + k / 100.0;
        fund.netDate = date;
        funds.push_back(fund);
    }
    return funds;
}

class RankArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(archive.Open(dir.file("history.db"))); }

    test::TempDir dir;
    RankArchive archive;
};

TEST_F(RankArchiveTest, KeepsEveryFieldOfADay) {
    const auto funds = Funds(3, 100000, "2026-03-02");
    ASSERT_TRUE(archive.RecordDay("2026-03-02", funds, 365));
    const auto read = archive.Day("2026-03-02");
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].code, "100001");
    EXPECT_EQ(read[1].rank, 2);
    EXPECT_EQ(read[1].composite, 999);
    EXPECT_EQ(read[1].score, 1099);
    EXPECT_EQ(read[1].amplitude, 100);
    EXPECT_EQ(read[1].grade, 3);
    EXPECT_EQ(read[1].ratios[0], 1.5);
    EXPECT_TRUE(std::isnan(read[1].ratios[1])) << "an undefined ratio stays undefined";
    EXPECT_EQ(read[1].ratios[3], -1);
    EXPECT_DOUBLE_EQ(read[1].netValue, 1.01);
    EXPECT_EQ(read[1].netDate, "2026-03-02");
    EXPECT_TRUE(archive.Day("2026-03-03").empty());
}

// A day is replaced only by data holding at least as many funds of its
// date: a download in the middle of the evening release, with part of the
// market already on the next date, cannot overwrite the whole day.
TEST_F(RankArchiveTest, ADayIsReplacedOnlyByDataWithAsManyFundsOfItsDate) {
    const struct {
        int datedFunds;
        RecordOutcome outcome;
        const char* firstCode;
    } cases[] = {
        {4999, RecordOutcome::KeptFuller, "100000"},
        {5000, RecordOutcome::Written, "200000"},
        {6000, RecordOutcome::Written, "200000"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(archive.Record({"2026-03-02", Funds(5, 100000, "2026-03-02"), 5000, "old", "x"}, 365),
                  RecordOutcome::Written);
        ASSERT_TRUE(archive.RecordDay("2026-03-03", Funds(5, 100000, "2026-03-03"), 365));
        EXPECT_EQ(
            archive.Record({"2026-03-02", Funds(2, 200000, "2026-03-02"), c.datedFunds, "new", "y"}, 365),
            c.outcome)
            << c.datedFunds;
        EXPECT_EQ(archive.Days(), (std::vector<std::string>{"2026-03-02", "2026-03-03"}));
        const auto day = archive.Day("2026-03-02");
        ASSERT_FALSE(day.empty());
        EXPECT_EQ(day[0].code, c.firstCode) << c.datedFunds;
        EXPECT_EQ(archive.Weights("2026-03-02"), c.outcome == RecordOutcome::Written ? "new" : "old");
        EXPECT_EQ(archive.Snapshots()[0].packed, c.outcome == RecordOutcome::Written ? "y" : "x");
        // Back to a fresh archive for the next case.
        archive.Close();
        std::filesystem::remove_all(dir.file("history.db"));
        std::filesystem::remove(dir.file("history.db-wal"));
        std::filesystem::remove(dir.file("history.db-shm"));
        ASSERT_TRUE(archive.Open(dir.file("history.db")));
    }
}

TEST_F(RankArchiveTest, DropsTheOldestDaysPastTheLimit) {
    for (const char* day : {"2026-03-04", "2026-03-02", "2026-03-05", "2026-03-03"}) {
        ASSERT_TRUE(archive.RecordDay(day, Funds(2, 100000, day), 3));
    }
    EXPECT_EQ(archive.Days(), (std::vector<std::string>{"2026-03-03", "2026-03-04", "2026-03-05"}));
    EXPECT_TRUE(archive.Day("2026-03-02").empty());
    const auto history = archive.History("100001");
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history.front().day, "2026-03-03");
    EXPECT_EQ(history.front().fund.rank, 2);

    ASSERT_TRUE(archive.RecordDay("2026-03-06", Funds(1, 100000, "2026-03-06"), 1));
    EXPECT_EQ(archive.Days(), (std::vector<std::string>{"2026-03-06"}));
}

TEST_F(RankArchiveTest, KeepsWeightsAndSnapshotsBesideTheRows) {
    ASSERT_EQ(
        archive.Record({"2026-03-03", Funds(2, 300000, "2026-03-03"), 2, "1,2", std::string("a\0b", 3)}, 3),
        RecordOutcome::Written);
    ASSERT_TRUE(archive.RecordDay("2026-03-02", Funds(3, 100000, "2026-03-02"), 3));
    EXPECT_EQ(archive.Weights("2026-03-03"), "1,2");
    EXPECT_EQ(archive.Weights("2026-03-02"), std::nullopt) << "kept without weights";
    EXPECT_EQ(archive.Weights("2026-03-09"), std::nullopt);
    const auto snapshots = archive.Snapshots();
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[0].day, "2026-03-02");
    EXPECT_EQ(snapshots[0].packed, "") << "a day without a snapshot is listed empty";
    EXPECT_EQ(snapshots[1].packed, std::string("a\0b", 3));

    // Days past the limit take their snapshot with them.
    for (const char* day : {"2026-03-04", "2026-03-05"}) {
        ASSERT_TRUE(archive.RecordDay(day, Funds(1, 100000, day), 3));
    }
    ASSERT_TRUE(archive.RecordDay("2026-03-06", Funds(1, 100000, "2026-03-06"), 3));
    EXPECT_EQ(archive.Snapshots().front().day, "2026-03-04");
}

// A staged day is seen by nobody until committed, and an undone one (by
// DropStaged, or by closing the archive) leaves the archive as it was and
// open to the next writer, in another thread too.
TEST_F(RankArchiveTest, AStagedDayIsKeptOnlyOnceCommitted) {
    ASSERT_TRUE(archive.RecordDay("2026-03-02", Funds(2, 100000, "2026-03-02"), 365));
    enum class End { Commit, Drop, Close };
    for (const End end : {End::Drop, End::Close, End::Commit}) {
        SCOPED_TRACE(static_cast<int>(end));
        auto writer = std::make_unique<RankArchive>();
        ASSERT_TRUE(writer->Open(dir.file("history.db")));
        ASSERT_EQ(writer->Stage({"2026-03-03", Funds(3, 200000, "2026-03-03"), 3, "w", "s"}, 365),
                  RecordOutcome::Written);
        EXPECT_EQ(archive.Days(), std::vector<std::string>{"2026-03-02"});
        std::thread([&] {
            if (end == End::Commit) {
                EXPECT_TRUE(writer->CommitStaged());
            } else if (end == End::Drop) {
                writer->DropStaged();
            }
            writer.reset();
        }).join();
        if (end == End::Commit) {
            EXPECT_EQ(archive.Days(), (std::vector<std::string>{"2026-03-02", "2026-03-03"}));
            EXPECT_EQ(archive.Day("2026-03-03").size(), 3u);
        } else {
            EXPECT_EQ(archive.Days(), std::vector<std::string>{"2026-03-02"});
            EXPECT_TRUE(archive.Snapshots().front().packed.empty());
        }
    }
    EXPECT_FALSE(archive.CommitStaged()) << "nothing staged";
}

// An archive written before weights and snapshots were kept opens, keeps its
// days, and takes new days with both.
TEST(RankArchiveUpgrade, AnOlderArchiveGainsTheNewColumns) {
    test::TempDir dir;
    const std::string path = dir.file("history.db");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(
                      db,
                      "CREATE TABLE days (day TEXT PRIMARY KEY, fund_count INTEGER NOT NULL) WITHOUT ROWID;"
                      "CREATE TABLE funds (day TEXT NOT NULL, rank INTEGER NOT NULL, code TEXT NOT NULL,"
                      " composite INTEGER NOT NULL, score INTEGER NOT NULL, amplitude INTEGER NOT NULL,"
                      " grade INTEGER NOT NULL, break_month REAL, break_quarter REAL, break_half_year REAL,"
                      " break_year REAL, net_value REAL, net_date TEXT NOT NULL,"
                      " PRIMARY KEY (day, rank)) WITHOUT ROWID;"
                      "INSERT INTO days VALUES ('2026-03-02', 1);"
                      "INSERT INTO funds VALUES ('2026-03-02', 1, '000001', 500, 600, 100, 4,"
                      " 1, 1, 1, 1, 1.5, '2026-03-02');",
                      nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    RankArchive archive;
    ASSERT_TRUE(archive.Open(path));
    EXPECT_EQ(archive.Day("2026-03-02").size(), 1u);
    EXPECT_EQ(archive.Weights("2026-03-02"), std::nullopt);
    ASSERT_EQ(archive.Record({"2026-03-03", Funds(1, 1, "2026-03-03"), 1, "w", "s"}, 365),
              RecordOutcome::Written);
    const auto snapshots = archive.Snapshots();
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[0].packed, "");
    EXPECT_EQ(snapshots[1].packed, "s");
    // The old day has no count of dated funds: any download of it replaces it.
    EXPECT_TRUE(archive.RecordDay("2026-03-02", Funds(1, 7, "2026-03-02"), 365));
    archive.Close();
    ASSERT_TRUE(archive.Open(path)) << "opens again once upgraded";
}

TEST(DataDay, IsTheDateMostFundsCarry) {
    auto funds = Funds(3, 100000, "2026-03-03");
    funds[0].netDate = "2026-03-02"; // a fund that publishes a day late
    EXPECT_EQ(DataDayOf(funds), "2026-03-03");
    funds[1].netDate = "";
    EXPECT_EQ(DataDayOf(funds), "2026-03-03") << "a tie keeps the later date";
    EXPECT_EQ(DataDayOf(std::vector<ArchivedFund>{}), "");
}

TEST(RankArchiveRefusal, NothingIsWrittenWithoutADay) {
    test::TempDir dir;
    RankArchive archive;
    EXPECT_FALSE(archive.RecordDay("2026-03-02", Funds(1, 1, "x"), 1)) << "not open";
    ASSERT_TRUE(archive.Open(dir.file("history.db")));
    EXPECT_FALSE(archive.RecordDay("", Funds(1, 1, ""), 365));
    EXPECT_TRUE(archive.Days().empty());
    dir.write("not-an-archive.db", std::string(4096, 'x'));
    EXPECT_FALSE(archive.Open(dir.file("not-an-archive.db")));
}

// A process killed while it writes day after day leaves whole days only:
// every archived day holds all of its funds, and the archive still opens
// and takes the next day.
TEST(RankArchiveKill, KilledWriterLeavesWholeDays) {
    test::TempDir dir;
    const std::string path = dir.file("history.db");
    constexpr int kFundsPerDay = 3000;
    // The archive exists before the writer starts: switching a new file to
    // its journal mode needs the file to itself, and the reader polling it
    // below could keep the writer from ever starting.
    {
        RankArchive created;
        ASSERT_TRUE(created.Open(path));
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RankArchive writer;
        if (!writer.Open(path)) {
            _exit(3);
        }
        for (int day = 1;; ++day) {
            char name[16];
            std::snprintf(name, sizeof name, "2026-%02d-%02d", 1 + day / 28 % 12, 1 + day % 28);
            writer.RecordDay(name, Funds(kFundsPerDay, 100000 + day, name), 365);
        }
    }
    // Let it write a few days, then kill it in the middle of one.
    RankArchive reader;
    ASSERT_TRUE(reader.Open(path));
    // A generous wait: a sanitizer build on a busy machine writes slowly.
    int status = 0;
    for (int wait = 0; wait < 6000 && reader.Days().size() < 3; ++wait) {
        ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the writer ended by itself, status " << status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(7));
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    reader.Close();

    RankArchive archive;
    ASSERT_TRUE(archive.Open(path));
    const auto days = archive.Days();
    ASSERT_GE(days.size(), 3u);
    for (const std::string& day : days) {
        EXPECT_EQ(archive.Day(day).size(), static_cast<std::size_t>(kFundsPerDay)) << day;
    }
    EXPECT_TRUE(archive.RecordDay("2027-01-01", Funds(1, 1, "2027-01-01"), 365));
}

} // namespace
} // namespace fs
