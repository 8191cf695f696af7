/*
 * Names the estimate methods and computes both holdings look-through estimates from a parsed
 * report, the stock position and a map of quote outcomes. Only holdings whose quote came back ok
 * add to the weighted change. The rest of the position is either scaled over or filled in with the
 * index's change.
 */
#include "estimate/HoldingsEstimate.h"

#include <algorithm>
#include <cmath>

namespace fs::estimate {

std::string_view MethodName(EstimateMethod method) {
    switch (method) {
    case EstimateMethod::Service:
        return "估值服务";
    case EstimateMethod::Scaled:
        return "持仓放大";
    case EstimateMethod::Index:
        return "持仓+指数";
    }
    // Reached only for a value outside the three enumerators, which gets an empty view.
    return {};
}

std::string_view MethodKey(EstimateMethod method) {
    switch (method) {
    case EstimateMethod::Service:
        return "service";
    case EstimateMethod::Scaled:
        return "scaled";
    case EstimateMethod::Index:
        return "index";
    }
    return {};
}

// Linear search over the three keys; an unknown key gives nullopt.
std::optional<EstimateMethod> MethodOfKey(std::string_view key) {
    for (const EstimateMethod method : {EstimateMethod::Service, EstimateMethod::Scaled, EstimateMethod::Index}) {
        if (key == MethodKey(method)) {
            return method;
        }
    }
    return std::nullopt;
}

double RoundTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // RoundTo(0.876, 2): scale 100, 87.6 rounds to 88, giving 0.88.
    return std::round(value * scale) / scale;
}

HoldingsEstimate EstimateFromHoldings(const HoldingsReport& report, std::optional<double> stockPosition,
                                      const QuoteOutcomes& quotes, const std::string& indexSymbol) {
    HoldingsEstimate estimate;
    if (!report.reason.empty()) {
        // A refused report passes its own reason on behind the no-estimate prefix.
        estimate.reason = "无估算：" + report.reason;
        return estimate;
    }
    double allWeights = 0;
    double quotedWeights = 0;
    double weightedChange = 0;
    for (const Holding& holding : report.holdings) {
        // Every holding adds to allWeights, which stands in for the position when none is given;
        // only quoted holdings add to quotedWeights and weightedChange.
        allWeights += holding.weight;
        const auto quote = quotes.find(holding.symbol);
        if (quote != quotes.end() && quote->second.ok) {
            quotedWeights += holding.weight;
            weightedChange += holding.weight * quote->second.quote.changePercent;
        }
    }
    if (quotedWeights <= 0) {
        estimate.reason = kNoQuotedStock;
        return estimate;
    }
    const double position = stockPosition.value_or(allWeights);
    if (position <= 0) {
        estimate.reason = kNoPosition;
        return estimate;
    }
    // Example: quoted weights 30 (change 2) and 20 (change −1), unquoted 10, position 80: coverage
    // 50/80×100 = 62.5, scaled 40/50×80/100 = 0.64.
    estimate.coverage = RoundTo(std::min(quotedWeights / position * 100, 100.0), 1);
    estimate.scaled = RoundTo(weightedChange / quotedWeights * position / 100, 2);
    const auto index = quotes.find(indexSymbol);
    if (index != quotes.end() && index->second.ok) {
        const double unreported = std::max(position - quotedWeights, 0.0);
        // Same example with an index change of 1: unreported 80−50 = 30, so (40 + 30×1)/100 =
        // 0.70.
        estimate.index = RoundTo((weightedChange + unreported * index->second.quote.changePercent) / 100, 2);
    } else {
        // The scaled estimate and coverage stay set; only E2 is missing.
        estimate.reason = kNoIndexQuote;
    }
    return estimate;
}

} // namespace fs::estimate
