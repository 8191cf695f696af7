/*
 * Sums the market value, profit, yesterday's gain and today's gain columns over every row of the
 * list, and turns them into the rounded texts of PortfolioTotals. Each rate is its part divided by
 * the summed market value. Today's pair is filled only when at least one row has a non-empty today
 * cell.
 */
#include "portfolio/PortfolioTotals.h"

#include "lists/FundList.h"
#include "portfolio/HoldingFormulas.h"
#include "portfolio/PortfolioColumns.h"
#include "toolkit/NumberText.h"

namespace fs::portfolio {

namespace {

double ColumnSum(const FundList& list, int column) {
    double sum = 0;
    for (int row = 0; row < list.rowCount(); ++row) {
        sum += NumberOf(list.cell(row, column));
    }
    return sum;
}

bool AnyFilled(const FundList& list, int column) {
    for (int row = 0; row < list.rowCount(); ++row) {
        if (!list.cell(row, column).empty()) {
            return true;
        }
    }
    return false;
}

// Example: a part of 50 over a market value of 1000 gives FigureText(5, 2) with the unit after it.
// An empty figure text gets no unit, so no lone "%" appears.
std::string RateText(double part, double marketValue, std::string_view unit) {
    if (marketValue == 0) {
        return {};
    }
    std::string text = FigureText(part / marketValue * 100, 2);
    return text.empty() ? text : text.append(unit);
}

} // namespace

PortfolioTotals ComputeTotals(const FundList& list) {
    PortfolioTotals totals;
    const double marketValue = ColumnSum(list, kMarketValueColumn);
    const double profit = ColumnSum(list, kProfitColumn);
    const double yesterday = ColumnSum(list, kYesterdayGainColumn);
    totals.marketValue = FigureText(marketValue, 2);
    totals.profit = FigureText(profit, 2);
    totals.returnRate = RateText(profit, marketValue, "%");
    totals.yesterdayGain = FigureText(yesterday, 2);
    totals.yesterdayRate = RateText(yesterday, marketValue, "%");
    if (AnyFilled(list, kTodayGainColumn)) {
        const double today = ColumnSum(list, kTodayGainColumn);
        totals.todayGain = FigureText(today, 2);
        totals.todayRate = RateText(today, marketValue, "");
    }
    return totals;
}

} // namespace fs::portfolio
