#pragma once

#include "history/Backtest.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace fs {

// One fund of one archived day, as the ranking showed it.
struct ArchivedFund {
    std::string code;
    int rank = 0; // 1-based position in the ranked table
    int composite = 0;
    int score = 0;
    int amplitude = 0;
    int grade = 32;
    // 破月线, 破季线, 破半年线, 破年线; NaN when undefined.
    std::array<double, 4> ratios{};
    double netValue = 0;
    std::string netDate;
};

// One fund's place on one archived day.
struct FundOnDay {
    std::string day;
    ArchivedFund fund;
};

// The daily ranking archive history.db: the best funds of every data day
// (the net-value date of the download, not the clock), newest days kept.
//
// Every day is written in one transaction and the database keeps a journal,
// so a process killed at any moment leaves the archive with whole days
// only. Reads see only whole days. Failures answer false or empty; nothing
// throws. One object per thread.
class RankArchive {
public:
    RankArchive();
    ~RankArchive();
    RankArchive(const RankArchive&) = delete;
    RankArchive& operator=(const RankArchive&) = delete;

    static constexpr int kDefaultTopCount = 1000;
    static constexpr int kDefaultKeepDays = 365;

    // DataFilePath("history.db").
    static std::string DefaultPath();

    // Opens (creating when missing) the archive at `path`. False when it
    // cannot be opened or is not an archive.
    bool Open(const std::string& path);
    bool IsOpen() const { return db_ != nullptr; }
    void Close();

    // Replaces the day `day` ("YYYY-MM-DD") with `funds` (best first) and
    // then drops the oldest days beyond `keepDays` (at least 1), all in one
    // transaction. False (and the archive unchanged) on failure or an empty
    // day name.
    bool RecordDay(const std::string& day, const std::vector<ArchivedFund>& funds, int keepDays);

    // The archived days, oldest first.
    std::vector<std::string> Days() const;
    // The funds of one day, best first; empty for a day not archived.
    std::vector<ArchivedFund> Day(const std::string& day) const;
    // Every archived day of one fund, oldest first.
    std::vector<FundOnDay> History(const std::string& code) const;
    // The net values of every archived day, oldest day first, best fund
    // first within a day.
    std::vector<ArchivedDayValues> NetValuesByDay() const;

private:
    sqlite3* db_ = nullptr;
};

} // namespace fs
