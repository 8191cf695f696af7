/*
 * Turns a whole-market download into one archived day. PrepareArchiveDay works out the data day,
 * the best funds in ranked order, the weights text and a packed snapshot without touching any
 * file. StageArchiveDay writes that record into an open transaction of a RankArchive, and
 * WriteArchiveDay commits it, or records the day in one go when nothing was staged.
 * DownloadAndArchive runs preparation and staging inside the download's alongsideWriting callback
 * and writes only after the download reports Stored. A PreparedArchiveDay carries the state
 * between the steps, so it must be prepared, then optionally staged, then written.
 */
#include "history/DailyArchive.h"

#include "estimate/EstimateLedger.h"
#include "history/DataDay.h"
#include "history/DayArchived.h"
#include "platform/IniFile.h"
#include "platform/SettingsPath.h"
#include "toolkit/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace fs {

DailyArchiveSettings ArchiveSettingsFromTexts(std::string_view topCountText, std::string_view keepDaysText) {
    DailyArchiveSettings settings;
    const long long top = WholeNumberOf(topCountText);
    // A negative count becomes 0, which switches the archive off, and a count beyond int's range
    // is cut to its maximum.
    settings.topCount = static_cast<int>(std::clamp<long long>(top, 0, std::numeric_limits<int>::max()));
    const long long days = WholeNumberOf(keepDaysText);
    // Zero or negative days fall back to the maximum, and larger values are cut to it: "30" keeps
    // 30, "400" keeps 365, "-2" keeps 365.
    settings.keepDays = days <= 0 ? kMaxKeepDays : static_cast<int>(std::min<long long>(days, kMaxKeepDays));
    return settings;
}

DailyArchiveSettings ArchiveSettingsFromFile() {
    const IniFile file = IniFile::Load(SettingsFilePath());
    const std::optional<std::string> top = file.Find(kArchiveSettingsSection, kArchiveTopCountKey);
    const std::optional<std::string> days = file.Find(kArchiveSettingsSection, kArchiveKeepDaysKey);
    // A missing key goes through the same clamping as its default number written as text.
    return ArchiveSettingsFromTexts(top ? *top : std::to_string(RankArchive::kDefaultTopCount),
                                    days ? *days : std::to_string(RankArchive::kDefaultKeepDays));
}

std::vector<ArchivedFund> ArchivedFundsOf(const std::vector<MarketFundRecord>& best) {
    std::vector<ArchivedFund> funds;
    funds.reserve(best.size());
    int rank = 0;
    for (const MarketFundRecord& record : best) {
        ArchivedFund fund;
        fund.code = record.code;
        // Ranks follow the order of `best`, starting at 1, so the caller must pass the funds
        // already in ranked order.
        fund.rank = ++rank;
        fund.composite = record.rating.composite;
        fund.score = record.rating.score;
        fund.amplitude = record.rating.amplitude;
        fund.grade = record.rating.grade;
        fund.ratios = {record.ratios.month, record.ratios.quarter, record.ratios.halfYear,
                       record.ratios.year};
        fund.netValue = record.netValue;
        fund.netDate = record.netDate;
        funds.push_back(std::move(fund));
    }
    return funds;
}

namespace {

// The ranked table's order among the funds of one date: composite highest
// first, ties in list order, as the table's stable sort leaves them.
std::vector<MarketFundRecord> BestOfDay(std::span<const MarketFundRecord> market, const std::string& day,
                                        int keep) {
    // Keeps pointers into `market`, so only the records that are finally kept get copied.
    std::vector<const MarketFundRecord*> dated;
    for (const MarketFundRecord& record : market) {
        if (record.netDate == day) {
            dated.push_back(&record);
        }
    }
    // A negative `keep` counts as 0, and the count never exceeds the funds of that date.
    const auto count = std::min(dated.size(), static_cast<std::size_t>(std::max(keep, 0)));
    // Stable sort: equal composites keep their list order, matching the ranked table. All dated
    // funds are sorted even though only `count` of them are kept.
    std::stable_sort(dated.begin(), dated.end(), [](const MarketFundRecord* a, const MarketFundRecord* b) {
        return a->rating.composite > b->rating.composite;
    });
    std::vector<MarketFundRecord> best;
    best.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        best.push_back(*dated[k]);
    }
    return best;
}

} // namespace

MarketSnapshot SnapshotOf(std::span<const MarketFundRecord> market, const std::string& day) {
    MarketSnapshot snapshot;
    snapshot.reserve(market.size());
    for (const MarketFundRecord& record : market) {
        // Only funds with a finite, positive net value on that day go in, so a fund missing here
        // has no usable net value for that date.
        if (record.netDate == day && std::isfinite(record.netValue) && record.netValue > 0) {
            SnapshotFund fund{record.code, ReturnsFromNumbers(record.returns), record.netValue};
            for (std::size_t period = 0; period < fund.returns.size(); ++period) {
                // A period the download did not give becomes NaN rather than 0, so a missing
                // return stays distinguishable; ScoredReturns turns it back into 0 for scoring.
                if (!record.returnGiven[period]) {
                    fund.returns[period] = std::numeric_limits<float>::quiet_NaN();
                }
            }
            snapshot.push_back(std::move(fund));
        }
    }
    return snapshot;
}

PreparedArchiveDay PrepareArchiveDay(std::span<const MarketFundRecord> market, const RankingWeights& weights,
                                     const DailyArchiveSettings& settings) {
    PreparedArchiveDay prepared;
    MarketArchiveResult& result = prepared.result;
    // Leaves the default Off status and an empty day, so the stage and write steps skip it.
    if (settings.topCount <= 0) {
        return prepared;
    }
    // Failed is kept after a successful preparation; only WriteArchiveDay turns it into Written or
    // KeptFuller.
    result.status = ArchiveStatus::Failed;
    result.day = DataDayOf(market);
    // No fund carries any date: Failed with an empty day, so nothing is staged or written.
    if (result.day.empty()) {
        return prepared;
    }
    ArchiveDay& record = prepared.record;
    record.day = result.day;
    record.funds = ArchivedFundsOf(BestOfDay(market, result.day, settings.topCount));
    // Counts every fund of the date, not only the kept best.
    record.datedFunds =
        static_cast<int>(std::count_if(market.begin(), market.end(), [&result](const MarketFundRecord& fund) {
            return fund.netDate == result.day;
        }));
    result.datedFunds = record.datedFunds;
    record.weights = RankingWeightsText(weights);
    // The snapshot covers all funds of the day with a net value, not only the top ones.
    record.snapshot = PackSnapshot(SnapshotOf(market, result.day));
    return prepared;
}

void StageArchiveDay(PreparedArchiveDay& prepared, const DailyArchiveSettings& settings) {
    // A prepared day that succeeded is still Failed here, so only Off and an empty day are
    // skipped.
    if (prepared.result.status == ArchiveStatus::Off || prepared.result.day.empty()) {
        return;
    }
    auto archive = std::make_unique<RankArchive>();
    // If the archive cannot be opened, `staged` stays null and `stagedOutcome` stays Failed, so
    // WriteDay later tries the one-go path.
    if (archive->Open(settings.path)) {
        prepared.stagedOutcome = archive->Stage(prepared.record, settings.keepDays);
        prepared.staged = std::move(archive);
    }
}

namespace {

RecordOutcome WriteDay(PreparedArchiveDay& prepared, const DailyArchiveSettings& settings) {
    if (prepared.staged != nullptr && prepared.stagedOutcome != RecordOutcome::Failed) {
        // Only a Written staging needs a commit; KeptFuller is reported as it is, and a failed
        // commit reports Failed.
        const RecordOutcome outcome =
            prepared.stagedOutcome == RecordOutcome::Written && !prepared.staged->CommitStaged()
                ? RecordOutcome::Failed
                : prepared.stagedOutcome;
        // Releasing the archive after the commit; for KeptFuller this drops the open transaction
        // uncommitted.
        prepared.staged.reset();
        return outcome;
    }
    // Not staged, or the staging failed (the archive busy, say): once more
    // in one go.
    prepared.staged.reset();
    RankArchive archive;
    return archive.Open(settings.path) ? archive.Record(prepared.record, settings.keepDays)
                                       : RecordOutcome::Failed;
}

} // namespace

MarketArchiveResult WriteArchiveDay(PreparedArchiveDay& prepared, const DailyArchiveSettings& settings) {
    // Starts from the prepared status, so a failed write keeps Failed.
    MarketArchiveResult result = prepared.result;
    if (result.status == ArchiveStatus::Off || result.day.empty()) {
        return result;
    }
    switch (WriteDay(prepared, settings)) {
    case RecordOutcome::Written:
        result.status = ArchiveStatus::Written;
        break;
    case RecordOutcome::KeptFuller:
        result.status = ArchiveStatus::KeptFuller;
        break;
    case RecordOutcome::Failed:
        break;
    }
    return result;
}

MarketArchiveResult ArchiveMarket(std::span<const MarketFundRecord> market, const RankingWeights& weights,
                                  const DailyArchiveSettings& settings) {
    PreparedArchiveDay prepared = PrepareArchiveDay(market, weights, settings);
    // No staging step here, so WriteDay always takes the one-go path.
    return WriteArchiveDay(prepared, settings);
}

ArchivedDownload DownloadAndArchive(MarketDownloadOptions options, MarketDownloadSession& session,
                                    TableStore& store, const DailyArchiveSettings& archive,
                                    const DownloadMonitor& monitor) {
    // Only the whole market makes a day: a narrower list would replace it
    // with a part of it.
    const bool wholeMarket = options.typeIndex == kWholeMarketType;
    const RankingWeights weights{options.scoreWeights, options.amplitudeWeights};
    // While the tables are written: the estimates of the new net values'
    // day are closed by them (published changes, whatever becomes of the
    // tables), and the archive's day is worked out from the rated funds, so
    // the download keeps none of them for it, and staged in the archive; the
    // day is committed only once the tables are in place, and undone when
    // they are not. The work always runs before a download is stored.
    PreparedArchiveDay prepared;
    // Captures `prepared` by reference and fills it during DownloadMarket; if the callback never
    // runs, `prepared` stays Off with an empty day.
    options.alongsideWriting = [&](std::span<const MarketFundRecord> funds) {
        // The ledger is closed for every fund type, not only the whole market.
        estimate::CloseLedgerFromDownload(funds, archive.path);
        if (wholeMarket) {
            prepared = PrepareArchiveDay(funds, weights, archive);
            StageArchiveDay(prepared, archive);
        }
    };
    ArchivedDownload result;
    result.download = DownloadMarket(options, session, store, monitor);
    if (result.download.status != MarketDownloadStatus::Stored) {
        // Returning here destroys `prepared`, and with it any staged transaction, uncommitted.
        return result;
    }
    if (!wholeMarket) {
        result.archive.status = ArchiveStatus::NotWholeMarket;
    } else {
        result.archive = WriteArchiveDay(prepared, archive);
    }
    // KeptFuller and Failed leave `archivedDay` empty.
    if (result.archive.status == ArchiveStatus::Written) {
        result.archivedDay = result.archive.day;
    }
    // Called on every stored download; with an empty day TellDayArchived calls no listener.
    TellDayArchived(result.archivedDay, archive.path);
    return result;
}

} // namespace fs
