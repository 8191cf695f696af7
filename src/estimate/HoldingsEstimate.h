#pragma once

#include "estimate/FundHoldings.h"
#include "estimate/QuoteAnswer.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The two holdings look-through estimates of a fund's change today, in
// percent. With K the holdings that have a quote, W = Σ_K w and S the
// stock position:
//   持仓放大  E1 = (Σ_K w·r ÷ W) × S ÷ 100 — the known part stands for the whole
//   持仓+指数 E2 = (Σ_K w·r + max(S − W, 0) × r_index) ÷ 100 — the unreported
//             part of the stock position moves with the index
//   coverage  = min(W ÷ S × 100, 100)
namespace fs::estimate {

enum class EstimateMethod { Service, Scaled, Index };

// 估值服务, 持仓放大, 持仓+指数.
std::string_view MethodName(EstimateMethod method);
// The ledger's and the command line's words: service, scaled, index.
std::string_view MethodKey(EstimateMethod method);
std::optional<EstimateMethod> MethodOfKey(std::string_view key);

struct HoldingsEstimate {
    std::optional<double> scaled;   // E1, 2 decimals
    std::optional<double> index;    // E2, 2 decimals; also empty without an index quote
    std::optional<double> coverage; // 1 decimal
    // Why there is no estimate (or no E2): empty when both are there.
    std::string reason;
};

inline constexpr std::string_view kNoQuotedStock = "无估算：持仓没有一只有行情（债券或货币基金）";
inline constexpr std::string_view kNoPosition = "无估算：股票仓位为0";
inline constexpr std::string_view kNoIndexQuote = "指数无行情";

using QuoteOutcomes = std::map<std::string, QuoteOutcome>;

// The position is the newest stock position, or empty when the fund has
// none, which takes Σ w over all the report's holdings.
HoldingsEstimate EstimateFromHoldings(const HoldingsReport& report, std::optional<double> stockPosition,
                                      const QuoteOutcomes& quotes, const std::string& indexSymbol);

double RoundTo(double value, int decimals);

} // namespace fs::estimate
