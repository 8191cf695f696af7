/*
 * Runs one look-through estimate round for a list's fund codes, then filters its answers against
 * the net dates the list already shows. Once a fund's net-value date starts with the round's day,
 * the published change wins and no estimate is given. ProfilePassEstimates wraps a profile pass.
 * Its constructor runs the round for the distinct codes. fallback is asked for the rows the
 * service left empty and records which codes the round filled. noteRow collects the service's own
 * estimate cells for the other codes. finish, called last, writes those service figures to the
 * ledger and builds the tooltips.
 */
#include "estimate/ListEstimates.h"

#include "estimate/EstimateLedger.h"
#include "history/DailyArchive.h"
#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "portfolio/PortfolioColumns.h"
#include "toolkit/NumberText.h"

namespace fs::gui {

using namespace fs::estimate;

estimate::EstimateRound RunListEstimates(const std::vector<std::string>& codes,
                                         const std::map<std::string, double>& services,
                                         const std::atomic<bool>* cancelled) {
    // The request starts from the defaults for the archive's keep-days, read from the settings
    // file on every call. It then takes the caller's codes and service changes.
    EstimateRequest request = DefaultEstimateRequest(ArchiveSettingsFromFile().keepDays);
    request.codes = codes;
    request.serviceChanges = services;
    return RunEstimates(request, cancelled);
}

std::optional<double> ListChange(const estimate::EstimateRound& round, const std::string& code,
                                 const std::string& netDate) {
    // An empty round day skips the published check entirely. With a day D, any net date beginning
    // with D means the fund's value is already out.
    if (!round.day.empty() && netDate.starts_with(round.day)) {
        return std::nullopt;
    }
    // This is a linear search where the first fund with the code wins. A code missing from the
    // round gives no change.
    for (const FundEstimate& fund : round.funds) {
        if (fund.code == code) {
            return fund.change;
        }
    }
    return std::nullopt;
}

portfolio::EstimateChanges WithoutPublished(const FundList& list, const portfolio::EstimateChanges& changes,
                                            const estimate::EstimateRound& round) {
    portfolio::EstimateChanges shown = changes;
    // The loop condition returns the changes untouched when the round has no day. A published fund
    // keeps its key, set to no value rather than erased.
    for (int row = 0; row < list.rowCount() && !round.day.empty(); ++row) {
        const std::string code(list.cell(row, portfolio::kCodeColumn));
        if (list.cell(row, portfolio::kNetDateColumn).starts_with(round.day) && shown.contains(code)) {
            shown[code] = std::nullopt;
        }
    }
    return shown;
}

std::map<std::string, QString> RoundTooltips(const estimate::EstimateRound& round) {
    std::map<std::string, QString> tips;
    for (const FundEstimate& fund : round.funds) {
        tips[fund.code] = QString::fromStdString(EstimateTooltip(fund));
    }
    return tips;
}

ProfilePassEstimates::ProfilePassEstimates(const std::vector<ProfileRow>& rows, const std::atomic<bool>* cancelled) {
    std::vector<std::string> codes;
    for (const ProfileRow& row : rows) {
        // emplace succeeds only for the first row of a code. Duplicate rows are therefore
        // estimated once and keep the first row's net date. Empty codes are skipped.
        if (!row.code.empty() && netDates_.emplace(row.code, row.netDate).second) {
            codes.push_back(row.code);
        }
    }
    round_ = RunListEstimates(codes, {}, cancelled);
}

std::optional<double> ProfilePassEstimates::fallback(const ProfileRow& row) {
    const std::optional<double> change = ListChange(round_, row.code, row.netDate);
    if (change) {
        // The lock guards fromHoldings_, which noteRow reads under the same mutex. round_ is only
        // read after construction.
        std::lock_guard lock(mutex_);
        fromHoldings_.insert(row.code);
    }
    return change;
}

void ProfilePassEstimates::noteRow(const ProfileRowUpdate& update) {
    const int column = FundListColumns::Instance().estimateToday;
    std::lock_guard lock(mutex_);
    for (const ProfileCell& cell : update.cells) {
        // A filled estimate cell counts as the service's only when fallback did not supply that
        // code from the round.
        if (cell.column == column && !cell.text.empty() && !fromHoldings_.contains(update.code)) {
            const auto netDate = netDates_.find(update.code);
            // After the release the pass shows the published change: no estimate.
            if (netDate == netDates_.end() || !netDate->second.starts_with(round_.day)) {
                fromService_[update.code] = NumberOf(cell.text);
            }
        }
    }
}

std::map<std::string, QString> ProfilePassEstimates::finish() {
    std::lock_guard lock(mutex_);
    std::map<std::string, QString> tips;
    EstimateLedger ledger;
    // Keep-days 0 is passed only to obtain the ledger path. If the ledger fails to open, tooltips
    // still appear with empty track records, and nothing is recorded.
    const bool open = ledger.Open(DefaultEstimateRequest(0).ledgerPath);
    std::vector<LedgerRow> rows;
    for (const auto& [code, change] : fromService_) {
        rows.push_back({round_.day, code, EstimateMethod::Service, change, std::nullopt, round_.quoteTime, std::nullopt});
        FundEstimate fund;
        fund.code = code;
        fund.change = change;
        fund.source = EstimateMethod::Service;
        fund.quoteTime = round_.quoteTime;
        fund.record = open ? ledger.TrackRecord(code, EstimateMethod::Service) : AccuracyFigures{};
        tips[code] = QString::fromStdString(EstimateTooltip(fund));
    }
    if (open && !rows.empty()) {
        ledger.Record(rows, ArchiveSettingsFromFile().keepDays);
    }
    // Round funds that the service also covered keep the service tooltip built above.
    for (const FundEstimate& fund : round_.funds) {
        if (!fromService_.contains(fund.code)) {
            tips[fund.code] = QString::fromStdString(EstimateTooltip(fund));
        }
    }
    return tips;
}

} // namespace fs::gui
