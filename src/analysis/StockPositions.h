#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fs {

// One stock a fund holds, as the fund site's holdings answer gives it: all
// texts as sent.
struct StockPosition {
    std::string code;     // zcCode
    std::string name;     // zcName
    std::string shares;   // hold
    std::string price;    // price
    std::string value;    // totalPrice
    std::string netShare; // ccRate, percent of the fund's net value
};

// The stocks of a holdings answer ("data.stock"), in answer order; none
// when the answer has no such array or does not parse. The answer's \u
// escapes are decoded before it is parsed.
std::vector<StockPosition> ParseStockPositions(std::string_view answerBytes);

// The holdings address of a fund on the fund site; empty for a code that is
// not a plain fund code.
std::string StockPositionsUrl(std::string_view fundCode);

// Fetches and parses the holdings of one fund (blocking).
std::vector<StockPosition> FetchStockPositions(std::string_view fundCode);

} // namespace fs
