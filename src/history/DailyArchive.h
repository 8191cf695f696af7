#pragma once

#include "fund/MarketDownload.h"
#include "history/MarketSnapshot.h"
#include "history/RankArchive.h"
#include "history/RankingWeights.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

// How much of every download the daily ranking archive keeps.
struct DailyArchiveSettings {
    std::string path = RankArchive::DefaultPath();
    // The best this many funds of each day; 0 archives nothing.
    int topCount = RankArchive::kDefaultTopCount;
    // At most this many days, the oldest dropped (1 … kMaxKeepDays).
    int keepDays = RankArchive::kDefaultKeepDays;
};

inline constexpr int kMaxKeepDays = 365;
// 组合框1's 全部基金: the only fund type whose downloads are archived.
inline constexpr int kWholeMarketType = 0;
inline constexpr std::string_view kArchiveSettingsSection = "设置";
inline constexpr std::string_view kArchiveTopCountKey = "每日榜存档数量";
inline constexpr std::string_view kArchiveKeepDaysKey = "每日榜存档天数";

// The settings from the texts of the boxes 编辑框_每日榜存档数量 and
// 编辑框_每日榜存档天数: whole numbers; a count that is empty, 0 or negative
// switches the archive off; days that are empty or out of range keep 365
// (or are cut to it).
DailyArchiveSettings ArchiveSettingsFromTexts(std::string_view topCountText, std::string_view keepDaysText);

// The same from the settings file of the data directory (defaults where it
// has no key).
DailyArchiveSettings ArchiveSettingsFromFile();

// The archive rows of the best records of a download, ranks 1, 2, ….
std::vector<ArchivedFund> ArchivedFundsOf(const std::vector<MarketFundRecord>& best);

// What became of a download in the archive.
enum class ArchiveStatus {
    Written,
    NotWholeMarket, // a narrower fund type: the archive is not touched
    KeptFuller,     // the archived day holds more funds of its date: kept
    Off,            // the archive is switched off (每日榜存档数量 0)
    Failed,         // no date, or the archive could not be written
};

struct MarketArchiveResult {
    ArchiveStatus status = ArchiveStatus::Off;
    std::string day;    // the data day the download belongs to; empty without dates
    int datedFunds = 0; // funds of the whole market carrying that date
};

// Archives a whole-market download (every fund, in list order) under its
// data day: the net-value date most funds carry (the later one on a tie).
// Only the funds of that date go in, so a download in the middle of the
// evening release never mixes two days: the best settings.topCount of them
// in the ranked table's order (ranks 1, 2, … among them), the weights
// they were ranked with, and the snapshot of all of them with a net value.
// An archived day is only replaced by data holding at least as many funds
// of its date.
MarketArchiveResult ArchiveMarket(std::span<const MarketFundRecord> market, const RankingWeights& weights,
                                  const DailyArchiveSettings& settings);

// ArchiveMarket in steps: the day worked out from the market (no file
// touched, so it can run while the download writes its tables), then
// optionally staged in the archive (written in a transaction left open, as
// RankArchive::Stage, so that too can run beside the tables), then written:
// a staged day is only committed. A staged day that is never written is
// undone when the prepared day goes.
struct PreparedArchiveDay {
    MarketArchiveResult result; // Off or Failed when there is nothing to write
    ArchiveDay record;
    std::unique_ptr<RankArchive> staged; // the archive holding the open transaction
    RecordOutcome stagedOutcome = RecordOutcome::Failed;
};
PreparedArchiveDay PrepareArchiveDay(std::span<const MarketFundRecord> market, const RankingWeights& weights,
                                     const DailyArchiveSettings& settings);
void StageArchiveDay(PreparedArchiveDay& prepared, const DailyArchiveSettings& settings);
MarketArchiveResult WriteArchiveDay(PreparedArchiveDay& prepared, const DailyArchiveSettings& settings);

// The snapshot rows of the funds of `day` with a net value, in list order.
MarketSnapshot SnapshotOf(std::span<const MarketFundRecord> market, const std::string& day);

struct ArchivedDownload {
    MarketDownloadResult download;
    MarketArchiveResult archive;
    std::string archivedDay; // empty when the archive was not written
};

// The download every caller runs: DownloadMarket, and after a stored
// download of the whole market (type 0) the new ranking goes into the
// archive (ArchiveMarket) with the download's weights; narrower types leave
// it alone. Blocks; run it off the UI thread.
ArchivedDownload DownloadAndArchive(MarketDownloadOptions options, MarketDownloadSession& session,
                                    TableStore& store, const DailyArchiveSettings& archive,
                                    const DownloadMonitor& monitor = {});

} // namespace fs
