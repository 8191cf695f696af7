#include "history/DailyArchive.h"

#include "app/settings/SettingsFile.h"
#include "estimate/EstimateLedger.h"
#include "platform/IniFile.h"
#include "toolkit/NumberText.h"

#include <algorithm>
#include <limits>

namespace fs {

DailyArchiveSettings ArchiveSettingsFromTexts(std::string_view topCountText, std::string_view keepDaysText) {
    DailyArchiveSettings settings;
    const long long top = WholeNumberOf(topCountText);
    settings.topCount = static_cast<int>(std::clamp<long long>(top, 0, std::numeric_limits<int>::max()));
    const long long days = WholeNumberOf(keepDaysText);
    settings.keepDays = days <= 0 ? kMaxKeepDays : static_cast<int>(std::min<long long>(days, kMaxKeepDays));
    return settings;
}

DailyArchiveSettings ArchiveSettingsFromFile() {
    const IniFile file = IniFile::Load(SettingsFile::Path());
    const std::optional<std::string> top = file.Find(kArchiveSettingsSection, kArchiveTopCountKey);
    const std::optional<std::string> days = file.Find(kArchiveSettingsSection, kArchiveKeepDaysKey);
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

std::string ArchiveRanking(const std::vector<MarketFundRecord>& best, const DailyArchiveSettings& settings) {
    if (best.empty() || settings.topCount <= 0) {
        return {};
    }
    const std::vector<ArchivedFund> funds = ArchivedFundsOf(best);
    const std::string day = DataDayOf(funds);
    RankArchive archive;
    if (day.empty() || !archive.Open(settings.path) || !archive.RecordDay(day, funds, settings.keepDays)) {
        return {};
    }
    return day;
}

ArchivedDownload DownloadAndArchive(MarketDownloadOptions options, MarketDownloadSession& session,
                                    TableStore& store, const DailyArchiveSettings& archive,
                                    const DownloadMonitor& monitor) {
    options.keepTopRecords = std::max(options.keepTopRecords, archive.topCount);
    ArchivedDownload result;
    result.download = DownloadMarket(options, session, store, monitor);
    if (result.download.status == MarketDownloadStatus::Stored) {
        result.archivedDay = ArchiveRanking(result.download.topRecords, archive);
        // The estimates of the new net values' day are closed by them.
        estimate::CloseLedgerFromTable(store, archive.path);
    }
    return result;
}

} // namespace fs
