#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a holdings estimate needs to know of a fund: its listed holdings of
// the newest report (stocks, and exchange-traded funds it holds) with their
// share of the net assets, and its stock position.
namespace fs::estimate {

struct Holding {
    std::string code;   // as the report gives it ("600519", "00700", "510300")
    std::string symbol; // the quote service's name for it
    double weight = 0;  // ccRate: percent of the net assets
};

struct HoldingsReport {
    std::string reportDate; // "2026-09-30": the newest enddate of the answer
    std::vector<Holding> holdings;
    // Why the answer gives no usable report; empty when it does. A report
    // without a single stock (bond and money funds) is usable: it just has
    // nothing to estimate from.
    std::string reason;
};

inline constexpr std::string_view kHoldingsNoData = "持仓应答无数据";
inline constexpr std::string_view kHoldingsBadWeight = "持仓占比无法读取";
inline constexpr std::string_view kHoldingsNoDate = "持仓报告日期缺失";
inline constexpr std::string_view kHoldingsNoAnswer = "持仓服务无应答";

// Reads the holdings service's answer ({"data":{"stock":[…],"bond":[…],
// "fund":[…]}}) by member name. Entries of the newest report date only; of
// "data.fund" only exchange-traded funds (their quotes exist). A weight
// that is no number, or an entry without a date, refuses the whole report:
// an estimate from part of the weights would look complete and be wrong.
HoldingsReport ParseHoldingsReport(std::string_view answerBytes);

// The newest point of the profile script's stock position series
// (var Data_fundSharesPositions = [[ms, pct], …];), found by its variable
// name; empty when the script has none or it holds no point.
std::optional<double> NewestStockPosition(std::string_view script);

} // namespace fs::estimate
