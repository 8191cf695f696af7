#pragma once

#include "estimate/AccuracyFigures.h"
#include "estimate/HoldingsEstimate.h"
#include "estimate/QuoteSymbols.h"

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One round of estimates for a set of funds: the estimate service first
// (unless told otherwise), then the holdings look-through with cached
// holdings and one batch of quotes, every number kept in the ledger.
namespace fs::estimate {

enum class MethodChoice { Auto, Service, Scaled, Index };

struct EstimateRequest {
    std::vector<std::string> codes;
    MethodChoice choice = MethodChoice::Auto;
    // Fetch every fund's holdings again, whatever the cache holds.
    bool refreshHoldings = false;
    // The index the unreported stock position follows (setting 估算指数).
    std::string indexSymbol = std::string(kDefaultEstimateIndex);
    std::string ledgerPath; // history.db
    int keepDays = 365;     // 每日榜存档天数
    // Estimates the caller already has from the estimate services (the
    // window's passes): taken as the services' answers, which are then not
    // asked again. Without them Auto and Service ask the real-time estimate
    // service.
    std::optional<std::map<std::string, double>> serviceChanges;
};

// A report older than this many days is fetched again.
inline constexpr int kHoldingsMaxAgeDays = 100;

struct FundEstimate {
    std::string code;
    std::optional<double> change; // percent, 2 decimals; what the user sees
    EstimateMethod source = EstimateMethod::Scaled;
    std::optional<double> coverage;
    std::string quoteTime;
    AccuracyFigures record; // of the source, last 20 closed days
    std::string reason;     // why there is no change; empty when there is one
    HoldingsEstimate holdings;
};

struct EstimateRound {
    std::string day;
    std::string quoteTime;
    std::vector<FundEstimate> funds; // in the order of the request's codes
    int quoteRequests = 0;
    bool ledgerWritten = false;
};

// Blocking; run it off the UI thread. `cancelled` stops between requests.
EstimateRound RunEstimates(const EstimateRequest& request, const std::atomic<bool>* cancelled = nullptr,
                           const std::function<void(int done, int total)>& progress = {});

// The tooltip of an estimate cell: source, coverage, quote time and the
// fund's track record, one item a line.
std::string EstimateTooltip(const FundEstimate& estimate);

} // namespace fs::estimate

namespace fs::estimate {

inline constexpr std::string_view kEstimateIndexKey = "估算指数";

// The setting 估算指数 of the settings file ([设置]), as a quote symbol;
// the default index when unset or not a symbol.
std::string EstimateIndexSetting();

// The request every caller starts from: ledger path and days kept from the
// ranking archive's settings, the index from the settings file.
EstimateRequest DefaultEstimateRequest(int keepDays);

} // namespace fs::estimate
