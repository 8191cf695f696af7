#pragma once

#include "fund/MarketDownload.h"
#include "history/RankArchive.h"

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

// Writes the best records as their data day into the archive; the day
// written, empty when nothing was (no records, no date, archive unusable).
std::string ArchiveRanking(const std::vector<MarketFundRecord>& best, const DailyArchiveSettings& settings);

struct ArchivedDownload {
    MarketDownloadResult download;
    std::string archivedDay; // empty when the archive was not written
};

// The download every caller runs: DownloadMarket, and after a stored
// download the best funds of the new ranking go into the archive. Blocks;
// run it off the UI thread.
ArchivedDownload DownloadAndArchive(MarketDownloadOptions options, MarketDownloadSession& session,
                                    TableStore& store, const DailyArchiveSettings& archive,
                                    const DownloadMonitor& monitor = {});

} // namespace fs
