/*
 * Reduces estimate errors to summary figures, picks the estimating method with the better record,
 * formats that record as text, and builds the accuracy window's daily bars from closed ledger
 * rows. BuildAccuracyReport groups rows by day to form the bars and passes each method's pooled
 * errors to FiguresOfErrors.
 */
#include "estimate/AccuracyFigures.h"

#include "estimate/EstimateLedger.h"

#include <cmath>
#include <cstdio>

namespace fs::estimate {

// For example, errors {0.5, -1.0} give a mean absolute of 0.75, a root mean square of √0.625 ≈
// 0.79, a mean signed of -0.25 and withinHalf of 50. An empty list gives days 0 and all figures 0.
AccuracyFigures FiguresOfErrors(const std::vector<double>& errors) {
    AccuracyFigures figures;
    figures.days = static_cast<int>(errors.size());
    if (errors.empty()) {
        return figures;
    }
    double absolute = 0;
    double square = 0;
    double signedSum = 0;
    int within = 0;
    for (const double error : errors) {
        absolute += std::abs(error);
        square += error * error;
        signedSum += error;
        // Errors come from 2-decimal numbers: compare with a tolerance so
        // that 0.50 counts as within.
        within += std::abs(error) <= 0.5 + 1e-9 ? 1 : 0;
    }
    const double n = static_cast<double>(errors.size());
    figures.meanAbsolute = absolute / n;
    figures.rootMeanSquare = std::sqrt(square / n);
    figures.meanSigned = signedSum / n;
    figures.withinHalf = within * 100.0 / n;
    return figures;
}

EstimateMethod ChooseMethod(const AccuracyFigures& scaled, const AccuracyFigures& index) {
    if (scaled.days < kMinimumDaysToChoose || index.days < kMinimumDaysToChoose) {
        return EstimateMethod::Scaled;
    }
    // The comparison is strict, so a tie keeps Scaled.
    return index.meanAbsolute < scaled.meanAbsolute ? EstimateMethod::Index : EstimateMethod::Scaled;
}

std::string TrackRecordText(const AccuracyFigures& figures) {
    if (figures.days == 0) {
        return "暂无记录";
    }
    char text[96];
    // The window length printed is always kTrackRecordDays, while the day count printed is the
    // actual number of errors. snprintf truncates anything beyond 95 bytes.
    std::snprintf(text, sizeof text, "近%d日平均误差 %.2f 个百分点, %d 天", kTrackRecordDays, figures.meanAbsolute,
                  figures.days);
    return text;
}

} // namespace fs::estimate

namespace fs::estimate {

// Rows with no published change are skipped. Errors are pooled across all days and funds for each
// method. Because the days are std::map keys, "YYYY-MM-DD" text sorts them oldest first.
AccuracyReport BuildAccuracyReport(const std::vector<LedgerRow>& closedRows) {
    struct Sums {
        std::map<std::string, double> publishedByCode;
        std::map<EstimateMethod, std::pair<double, int>> estimates;
    };
    std::map<std::string, Sums> byDay;
    std::map<EstimateMethod, std::vector<double>> errors;
    for (const LedgerRow& row : closedRows) {
        if (!row.published) {
            continue;
        }
        Sums& sums = byDay[row.day];
        // Per code, the last row written wins. A fund's method rows share that day's published
        // value.
        sums.publishedByCode[row.code] = *row.published;
        auto& [sum, count] = sums.estimates[row.method];
        sum += row.estimate;
        ++count;
        errors[row.method].push_back(row.estimate - *row.published);
    }
    AccuracyReport report;
    for (const auto& [day, sums] : byDay) {
        DayBars bars;
        bars.day = day;
        for (const auto& [code, published] : sums.publishedByCode) {
            // Adding each share divided by the count yields the mean. For example, funds at 1.0
            // and 2.0 give a bar of 1.5.
            bars.published += published / static_cast<double>(sums.publishedByCode.size());
        }
        for (const auto& [method, sum] : sums.estimates) {
            bars.estimates[method] = sum.first / sum.second;
        }
        report.days.push_back(std::move(bars));
    }
    for (const auto& [method, methodErrors] : errors) {
        report.figures[method] = FiguresOfErrors(methodErrors);
    }
    return report;
}

} // namespace fs::estimate
