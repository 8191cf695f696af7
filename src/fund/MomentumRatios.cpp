/*
 * Computes a fund's four momentum ratios: each divides a return by a fractional power of a longer
 * return and rounds the result to three decimals.
 */
#include "fund/MomentumRatios.h"

#include <cmath>
#include <limits>

namespace fs {

double MomentumRatio(double numerator, double base, double exponent) {
    const double ratio = numerator / std::pow(base, exponent);
    if (!std::isfinite(ratio)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Three decimals, for example 1.23456 → 1234.56 → 1235 → 1.235; if ratio*1000 overflows, the
    // result is NaN.
    const double rounded = std::round(ratio * 1000.0) / 1000.0;
    // + 0.0 turns a rounded -0 into 0, which is what the table should show.
    return std::isfinite(rounded) ? rounded + 0.0 : std::numeric_limits<double>::quiet_NaN();
}

MomentumRatios ComputeMomentumRatios(double week, double month, double threeMonths, double sixMonths,
                                     double oneYear) {
    return {
        MomentumRatio(week, month, kMonthExponent),
        MomentumRatio(month, threeMonths, kQuarterExponent),
        MomentumRatio(month, sixMonths, kHalfYearExponent),
        MomentumRatio(month, oneYear, kYearExponent),
    };
}

} // namespace fs
