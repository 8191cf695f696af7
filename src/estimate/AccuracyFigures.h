#pragma once

#include "estimate/HoldingsEstimate.h"

#include <map>
#include <string>
#include <vector>

// How far estimates have been from the published change, with
// error = estimate − published change in percentage points.
namespace fs::estimate {

struct AccuracyFigures {
    int days = 0;
    double meanAbsolute = 0;
    double rootMeanSquare = 0;
    double meanSigned = 0;     // the bias: above 0 the estimates ran high
    double withinHalf = 0;     // percent of days with |error| ≤ 0.5
};

AccuracyFigures FiguresOfErrors(const std::vector<double>& errors);

// The track record the choice and the tooltips look at.
inline constexpr int kTrackRecordDays = 20;
// Fewer closed days than this on either method and 持仓放大 is used.
inline constexpr int kMinimumDaysToChoose = 10;

// The method with the lower mean absolute error over the fund's last
// closed days; 持仓放大 while either has fewer than kMinimumDaysToChoose.
EstimateMethod ChooseMethod(const AccuracyFigures& scaled, const AccuracyFigures& index);

// "近20日平均误差 0.31 个百分点, 14 天"; "暂无记录" without a closed day.
std::string TrackRecordText(const AccuracyFigures& figures);

} // namespace fs::estimate

namespace fs::estimate {

struct LedgerRow;

// One day of the accuracy window's bars: the published change and each
// method's estimate (means over the funds when several funds are shown).
struct DayBars {
    std::string day;
    double published = 0;
    std::map<EstimateMethod, double> estimates;
};

struct AccuracyReport {
    std::vector<DayBars> days; // oldest first
    std::map<EstimateMethod, AccuracyFigures> figures;
};

// The bars and figures of closed ledger rows (of one fund or of all).
AccuracyReport BuildAccuracyReport(const std::vector<LedgerRow>& closedRows);

} // namespace fs::estimate
