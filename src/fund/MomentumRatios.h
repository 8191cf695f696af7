#pragma once

namespace fs {

// How a fund's short-term return compares with a longer one (fields 17–20 of
// the fund table), each rounded to three decimals. A ratio whose base is
// negative (a fractional power of it has no real value) or zero (the
// quotient is infinite, or 0/0) has no value: NaN, stored as "no value" and
// shown as an empty cell.
struct MomentumRatios {
    double month = 0;    // 破月线: week / month^0.25
    double quarter = 0;  // 破季线: month / three-month^0.33
    double halfYear = 0; // 破半年线: month / six-month^0.17
    double year = 0;     // 破年线: month / one-year^0.08
};

// The exponents are 1/4, 1/3, 1/6 and 1/12 rounded to two decimals, as the
// published figures were always computed; the exact fractions would give
// other ratios.
inline constexpr double kMonthExponent = 0.25;
inline constexpr double kQuarterExponent = 0.33;
inline constexpr double kHalfYearExponent = 0.17;
inline constexpr double kYearExponent = 0.08;

// Returns in percent, in double precision.
MomentumRatios ComputeMomentumRatios(double week, double month, double threeMonths, double sixMonths,
                                     double oneYear);

// numerator / base^exponent rounded to three decimals (halves away from
// zero); NaN when that is undefined or infinite.
double MomentumRatio(double numerator, double base, double exponent);

} // namespace fs
