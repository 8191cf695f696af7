/*
 * Turns the holdings service's JSON answer into the newest report's holdings with quote symbols,
 * and pulls the newest stock position out of a fund profile script. ParseHoldingsReport decodes
 * and unescapes the bytes, then gathers stock entries plus fund entries whose codes look
 * exchange-traded. It picks the greatest end date and keeps only that date's entries whose code
 * has a quote symbol. A failure leaves a reason instead of holdings.
 */
#include "estimate/FundHoldings.h"

#include "estimate/QuoteAnswer.h"
#include "estimate/QuoteSymbols.h"
#include "toolkit/Encoding.h"
#include "toolkit/JsonDocument.h"
#include "toolkit/TextHelpers.h"

namespace fs::estimate {

namespace {

struct RawEntry {
    std::string code;
    std::string date;
    std::string weight;
};

// Reads each element of the array at path by member name: with two elements under "data.stock" it
// asks for "data.stock[0].zcCode" through "data.stock[1].ccRate".
std::vector<RawEntry> EntriesAt(const JsonDocument& document, const std::string& path) {
    std::vector<RawEntry> entries;
    const int count = document.CountAt(path);
    for (int k = 0; k < count; ++k) {
        const std::string entry = path + "[" + std::to_string(k) + "].";
        entries.push_back({document.TextAt(entry + "zcCode"), document.TextAt(entry + "enddate"),
                           document.TextAt(entry + "ccRate")});
    }
    return entries;
}

// Six characters beginning with 5, 15 or 16; other codes under "data.fund" are dropped before any
// dating or weighting.
bool ExchangeTradedFund(std::string_view code) {
    return code.size() == 6 && (code.starts_with('5') || code.starts_with("15") || code.starts_with("16"));
}

} // namespace

HoldingsReport ParseHoldingsReport(std::string_view answerBytes) {
    HoldingsReport report;
    JsonDocument document;
    if (!document.Parse(UnescapeText(DecodeTextFile(answerBytes))) || document.CountAt("data") <= 0) {
        report.reason = kHoldingsNoData;
        return report;
    }
    std::vector<RawEntry> entries = EntriesAt(document, "data.stock");
    for (RawEntry& entry : EntriesAt(document, "data.fund")) {
        if (ExchangeTradedFund(entry.code)) {
            entries.push_back(std::move(entry));
        }
    }
    for (const RawEntry& entry : entries) {
        if (entry.date.empty()) {
            report.reason = kHoldingsNoDate;
            return report;
        }
        // Dates are compared as text, so the greatest is the newest only while every date keeps
        // the same "2026-09-30" width and field order.
        report.reportDate = std::max(report.reportDate, entry.date);
    }
    for (const RawEntry& entry : entries) {
        // Entries of older reports in the same answer are left out.
        if (entry.date != report.reportDate) {
            continue;
        }
        double weight = 0;
        // One unreadable or out-of-range weight among the newest entries empties the whole report,
        // including holdings already kept.
        if (!StrictNumber(entry.weight, weight) || weight < 0 || weight > 100) {
            report = {};
            report.reason = kHoldingsBadWeight;
            return report;
        }
        const std::string symbol = QuoteSymbolOf(entry.code);
        // Codes QuoteSymbolOf cannot place are skipped, so their weight is counted nowhere later.
        if (!symbol.empty()) {
            report.holdings.push_back({entry.code, symbol, weight});
        }
    }
    return report;
}

std::optional<double> NewestStockPosition(std::string_view script) {
    const std::size_t name = script.find("Data_fundSharesPositions");
    if (name == std::string_view::npos) {
        return std::nullopt;
    }
    // Both searches start at the variable name, so a ';' before its '=' means the text is not the
    // expected assignment.
    const std::size_t equals = script.find('=', name);
    const std::size_t end = script.find(';', name);
    if (equals == std::string_view::npos || end == std::string_view::npos || equals > end) {
        return std::nullopt;
    }
    JsonDocument document;
    if (!document.Parse(script.substr(equals + 1, end - equals - 1))) {
        return std::nullopt;
    }
    const int count = document.CountAt("");
    if (count <= 0) {
        return std::nullopt;
    }
    double value = 0;
    // The last point of the series, by its second element: "[[1,85.2],[2,90.1]]" has count 2, so
    // "[1][1]" gives "90.1".
    const std::string text = document.TextAt("[" + std::to_string(count - 1) + "][1]");
    // Values from 0 up to 200 are accepted.
    if (!StrictNumber(text, value) || value < 0 || value > 200) {
        return std::nullopt;
    }
    return value;
}

} // namespace fs::estimate
