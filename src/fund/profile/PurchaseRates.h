#pragma once

#include <optional>
#include <string_view>

// The purchase fee a fund's buyers pay after the usual discount: the
// Eastmoney profile script's fund_Rate ("现费率"), in percent. Every profile
// read remembers it for the rest of the run, so the share-class comparison
// can use the fee the fund really charges instead of the portfolio's
// fee setting.
namespace fs::PurchaseRates {

// The value of `var fund_Rate="0.15";`, found by its variable name; nullopt
// when the script has no such statement or its value is no number.
std::optional<double> DiscountedRateOfScript(std::string_view script);

// Any thread.
void Remember(std::string_view code, double percent);
std::optional<double> Remembered(std::string_view code);
void ForgetAll();

} // namespace fs::PurchaseRates
