#pragma once

#include "ranking/ShareClassMarket.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fs {

// The purchase fee of the portfolio's fee setting (买入手续费) when the user
// changed nothing, in percent.
inline constexpr double kDefaultPurchaseFeePercent = 0.15;

// Where the A class's purchase fee came from.
enum class PurchaseFeeSource {
    Profile, // the fund profile's discounted rate (fund_Rate)
    Setting, // the portfolio's fee setting
};

// A or C: the C class pays a yearly sales-service fee that the A class does
// not, the A class pays its purchase fee once. Held shorter than the
// break-even time, C costs less; held longer, A.
struct ShareClassComparison {
    // False when the family has no A and C class both a year old: then
    // only `reason` says something.
    bool comparable = false;
    std::string reason;
    const ShareClassFigures* a = nullptr;
    const ShareClassFigures* c = nullptr;
    double yearDrag = 0; // d = A's 一年 − C's 一年, percentage points
    double feePercent = kDefaultPurchaseFeePercent;
    PurchaseFeeSource feeSource = PurchaseFeeSource::Setting;
    std::optional<double> breakEvenDays; // none when d ≤ 0
};

// T = fee ÷ d × 365 days (fee in percent, d in percentage points a year);
// none when d ≤ 0, where C never costs more.
std::optional<double> BreakEvenDays(double feePercent, double yearDrag);

// T rounded to whole days; empty text for none.
std::string BreakEvenDaysText(const std::optional<double>& days);

// The discounted purchase rate a profile read gave for a code, if any.
using DiscountedRateLookup = std::function<std::optional<double>(std::string_view code)>;

// Compares the A and C class of the family of `code` (the first of each by
// code when a family has two). The fee is the A class's discounted rate
// when `discountedRate` knows it, else `settingFeePercent`.
ShareClassComparison CompareShareClasses(const ShareClassMarket& market, std::string_view code,
                                         double settingFeePercent,
                                         const DiscountedRateLookup& discountedRate);

// "持有少于 137 天选 C，更久选 A" with the figures it came from, several
// lines; the reason when the classes cannot be compared.
std::string ShareClassAdvice(const ShareClassComparison& comparison);

// The tooltip of a family's row: every class with its composite, 一年 and net
// value, then the advice. Empty for a fund without a family.
std::string ShareClassTooltip(const ShareClassMarket& market, std::string_view code,
                              const ShareClassComparison& comparison);

// A figure as the lists write it; "--" for no value.
std::string FigureText(double value);

} // namespace fs
