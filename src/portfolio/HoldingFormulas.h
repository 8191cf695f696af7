#pragma once

#include <optional>
#include <string>
#include <string_view>

// The arithmetic of one holding. Results that have no meaning (a return on
// a cost base of 0, shares of a fund whose net value is 0) come out as NaN,
// which every number text shows as an empty cell.
namespace fs::portfolio {

// The purchase fee when the box holds nothing else: 0.15 percent.
inline constexpr double kDefaultFeePercent = 0.15;

struct HoldingFigures {
    double marketValue = 0; // shares × net value
    double cost = 0;        // shares × price ÷ (1 − fee ÷ 100): the amount paid, fee included
    double profit = 0;      // market value − cost
    double returnRate = 0;  // profit ÷ cost × 100
};

HoldingFigures FiguresFromShares(double shares, double price, double netValue, double feePercent);

// Profit ÷ (market value − profit) × 100, the return on what was paid.
double ReturnRate(double profit, double marketValue);

// Yesterday's gain of the holding: (day change ÷ 100) × net value × shares.
double YesterdayGain(double dayChangePercent, double netValue, double shares);

// Quick fill reads a typed market value as a round purchase amount (one
// leading digit and zeros) plus the profit in the trailing digits, and gives
// that profit: 10523.45 was 10000 bought, 523.45 gained; 9800 was 10000
// bought, 200 lost. Below 10 (and for a value too large to hold a round
// amount) there is nothing to read, and the answer is empty.
std::optional<double> QuickFillProfit(std::string_view marketValueText);

// A market value and profit completed into shares and price.
//
// The row keeps the shares at 3 places, so the price is worked out from what
// those shares are worth: (shares × net value − profit) × (1 − fee ÷ 100) ÷
// shares, to PricePlaces(shares) places. Priced again from shares and price
// (as a reload of the code file does), the holding then shows the same
// profit to the cent.
struct ValueBreakdown {
    double shares = 0; // market value ÷ net value, 3 places
    double price = 0;
    double returnRate = 0; // profit ÷ (market value − profit) × 100, 2 places
};
ValueBreakdown BreakDownValue(double marketValue, double profit, double netValue, double feePercent);

// The decimal places a purchase price needs so that shares × price is exact
// to a twentieth of a cent: 4 for a holding below 10 shares, one more for
// every further digit of the shares (7 for 6577.156 shares).
int PricePlaces(double shares);

// The value rounded to `decimals` places, halves away from zero (2.675
// rounds as the double it is, 2.67499…); NaN and infinities stay as they
// are, and a rounded -0 is 0.
double RoundTo(double value, int decimals);

// The text a figure is shown with: rounded to `decimals` places, no trailing
// zeros; empty for NaN and infinities.
std::string FigureText(double value, int decimals);

} // namespace fs::portfolio
