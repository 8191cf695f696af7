#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// One day as it goes into the archive.
struct ArchiveDay {
    std::string day;                 // "YYYY-MM-DD"
    std::vector<ArchivedFund> funds; // best first
    // How many funds of the whole market carried this day's net-value date:
    // a day is only replaced by data holding at least as many.
    int datedFunds = 0;
    std::string weights;  // the sixteen weights it was ranked with (RankingWeightsText)
    std::string snapshot; // PackSnapshot of the day's whole market; empty for none
};

// One archived day's whole-market snapshot; empty for a day archived
// without one.
struct ArchivedSnapshot {
    std::string day;
    std::string packed;
};

enum class RecordOutcome {
    Written,
    KeptFuller, // the archive holds more funds of that day: left as it was
    Failed,
};

// The daily ranking archive history.db: the best funds of every data day
// (the net-value date of the download, not the clock), the weights they
// were ranked with and a snapshot of the whole market, newest days kept.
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

    // Replaces the day with `day` unless the archive holds more funds of
    // that date already, then drops the oldest days beyond `keepDays` (at
    // least 1), all in one transaction. Failed (and the archive unchanged)
    // on failure or an empty day name.
    RecordOutcome Record(const ArchiveDay& day, int keepDays);
    // Record in two steps, for a day that must only be kept once other
    // files are: Stage does all of Record but the commit and, when its
    // answer is Written, leaves the transaction open (readers do not see
    // the day, other writers wait for it); CommitStaged ends it, false (and
    // the archive unchanged) when that fails; DropStaged, Close or the
    // destructor undo it. The object may pass to another thread in between.
    RecordOutcome Stage(const ArchiveDay& day, int keepDays);
    bool CommitStaged();
    void DropStaged();
    // The same without weights or snapshot, the day's funds counted as its
    // dated funds.
    bool RecordDay(const std::string& day, const std::vector<ArchivedFund>& funds, int keepDays);

    // The archived days, oldest first.
    std::vector<std::string> Days() const;
    // The funds of one day, best first; empty for a day not archived.
    std::vector<ArchivedFund> Day(const std::string& day) const;
    // Every archived day of one fund, oldest first.
    std::vector<FundOnDay> History(const std::string& code) const;
    // The weights a day was ranked with (RankingWeightsText); nullopt for a
    // day archived before they were kept, or not archived.
    std::optional<std::string> Weights(const std::string& day) const;
    // The snapshots of every archived day, oldest first.
    std::vector<ArchivedSnapshot> Snapshots() const;

private:
    sqlite3* db_ = nullptr;
};

} // namespace fs
