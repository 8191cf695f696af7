/*
 * Gathers what the timed rules read: followed fund codes parsed from the code file's text, fund
 * names from the ranked table, and estimates fetched per code. FetchTodayEstimates keeps each
 * answer twice, as a number for the rule checks and as the service's text. PortfolioTodayRate
 * feeds those texts into a portfolio list filled the way 【我的收益】 fills it, then reads the list's
 * 今收益率.
 */
#include "alerts/TodayEstimates.h"

#include "fund/FundTable.h"
#include "history/RankedMarket.h"
#include "lists/CodeLines.h"
#include "lists/FundList.h"
#include "platform/TableStore.h"
#include "portfolio/Portfolio.h"
#include "portfolio/PortfolioColumns.h"
#include "portfolio/PortfolioEstimate.h"
#include "portfolio/PortfolioTotals.h"
#include "toolkit/NumberText.h"
#include "toolkit/TextHelpers.h"

#include <QFileInfo>

#include <set>

namespace fs::alerts {

std::vector<std::string> FollowedCodes(std::string_view codeFileText) {
    std::vector<std::string> codes;
    std::set<std::string> seen;
    for (const std::string_view line : CodeLines(codeFileText)) {
        std::string code = CodeOfLine(line);
        // The set only filters out duplicates; the vector keeps the order in which codes were
        // first seen.
        if (code.size() == 6 && IsAllDigits(code) && seen.insert(code).second) {
            codes.push_back(std::move(code));
        }
    }
    return codes;
}

FundNames ReadFundNames() {
    FundNames names;
    if (!QFileInfo::exists(QString::fromStdString(FundTable::RankedPath()))) {
        return names;
    }
    TableStore store;
    for (RankedFund& fund : ReadRankedMarket(store, FundTable::RankedPath()).funds) {
        // emplace keeps the first name when a code appears twice in the table.
        names.emplace(fund.code, std::move(fund.name));
    }
    return names;
}

bool TodayEstimates::AnyGiven() const {
    for (const auto& [code, change] : changes) {
        if (change) {
            return true;
        }
    }
    return false;
}

TodayEstimates FetchTodayEstimates(const std::vector<std::string>& codes) {
    TodayEstimates estimates;
    for (auto& [code, answer] : portfolio::FetchEstimateChanges(codes)) {
        std::optional<double> change;
        if (answer) {
            // The number is taken before the answer is moved into answers below; a code without an
            // answer gets nullopt in both maps.
            change = NumberOf(*answer);
        }
        estimates.changes.emplace(code, change);
        estimates.answers.emplace(code, std::move(answer));
    }
    return estimates;
}

std::optional<double> PortfolioTodayRate(std::string_view codeFileText, const TodayEstimates& estimates) {
    const std::string path = FundTable::RankedPath();
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        return std::nullopt;
    }
    TableStore store;
    if (!FundTable::Open(store, path)) {
        return std::nullopt;
    }
    FundList list(portfolio::PortfolioListLayout());
    portfolio::Portfolio::FillFromCodes(list, codeFileText, store, portfolio::PortfolioSettings{});
    // The store closes once the list is filled; pricing with the estimates then works on the list
    // and the answers alone.
    store.CloseAll();
    portfolio::EstimateChanges changes(estimates.answers.begin(), estimates.answers.end());
    // When no row takes an estimate the result is no rate at all, not a rate of zero.
    if (portfolio::ApplyEstimates(list, changes).rowsFilled == 0) {
        return std::nullopt;
    }
    const std::string rate = portfolio::ComputeTotals(list).todayRate;
    if (rate.empty()) {
        return std::nullopt;
    }
    return NumberOf(rate);
}

} // namespace fs::alerts
