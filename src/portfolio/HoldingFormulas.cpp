#include "portfolio/HoldingFormulas.h"

#include "toolkit/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fs::portfolio {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Quick fill needs a value with at least two digits before the point.
constexpr double kSmallestQuickFillValue = 10;

// The profit a quick fill finds carries the typed value's decimals; rounding
// here only drops the noise of the subtraction (523.4500000000007).
constexpr int kQuickFillProfitDecimals = 6;

} // namespace

double RoundTo(double value, int decimals) {
    if (!std::isfinite(value)) {
        return value;
    }
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    // A value too large to scale has no places to round. Adding 0.0 turns
    // -0 into 0, so a loss rounded away reads "0", not "-0".
    return std::isfinite(rounded) ? rounded + 0.0 : value;
}

HoldingFigures FiguresFromShares(double shares, double price, double netValue, double feePercent) {
    HoldingFigures figures;
    figures.marketValue = shares * netValue;
    figures.cost = shares * price / (1 - feePercent / 100);
    figures.profit = figures.marketValue - figures.cost;
    figures.returnRate = ReturnRate(figures.profit, figures.marketValue);
    return figures;
}

double ReturnRate(double profit, double marketValue) {
    const double costBase = marketValue - profit;
    if (costBase == 0 || !std::isfinite(costBase)) {
        return kNoValue;
    }
    return profit / costBase * 100;
}

double YesterdayGain(double dayChangePercent, double netValue, double shares) {
    return dayChangePercent / 100 * netValue * shares;
}

std::optional<double> QuickFillProfit(std::string_view marketValueText) {
    const double value = NumberOf(marketValueText);
    if (!std::isfinite(value) || LessThan(value, kSmallestQuickFillValue)) {
        return std::nullopt;
    }
    // The power of ten that leaves one digit before the point.
    double scale = 10;
    while (LessThan(value / scale, 1) || GreaterThan(value / scale, 10)) {
        scale *= 10;
        if (!std::isfinite(scale)) {
            return std::nullopt;
        }
    }
    const int leadingDigit = static_cast<int>(WholeNumberOf(marketValueText.substr(0, 1)));
    const double low = std::trunc(leadingDigit * scale);
    const double high = std::trunc((leadingDigit + 1) * scale);
    const double profit =
        GreaterThan(std::fabs(value - low) - std::fabs(value - high), 0) ? value - high : value - low;
    return RoundTo(profit, kQuickFillProfitDecimals);
}

int PricePlaces(double shares) {
    constexpr int kFewestPlaces = 4;
    // shares × 10^-places stays below 10^-3: one place per digit of the shares.
    constexpr int kPlacesBeyondShares = 3;
    const double whole = std::fabs(shares);
    if (!std::isfinite(whole) || whole < 10) {
        return kFewestPlaces;
    }
    return std::max(kFewestPlaces, static_cast<int>(std::floor(std::log10(whole))) + 1 + kPlacesBeyondShares);
}

ValueBreakdown BreakDownValue(double marketValue, double profit, double netValue, double feePercent) {
    ValueBreakdown breakdown;
    breakdown.shares = netValue != 0 ? RoundTo(marketValue / netValue, 3) : kNoValue;
    // The cost is what the kept shares are worth less the profit, not the
    // typed value less the profit: the shares' rounding must not move the
    // profit a reload works out.
    breakdown.price =
        breakdown.shares != 0 && std::isfinite(breakdown.shares)
            ? RoundTo((breakdown.shares * netValue - profit) * (1 - feePercent / 100) / breakdown.shares,
                      PricePlaces(breakdown.shares))
            : kNoValue;
    breakdown.returnRate = RoundTo(ReturnRate(profit, marketValue), 2);
    return breakdown;
}

std::string FigureText(double value, int decimals) {
    return FormatNumber(RoundTo(value, decimals));
}

} // namespace fs::portfolio
