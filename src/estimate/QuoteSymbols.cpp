/*
 * Maps holding codes and typed index names to the quote service's market-prefixed symbols, and
 * packs symbols into request paths. Codes are judged only by length and leading digit; nothing is
 * looked up.
 */
#include "estimate/QuoteSymbols.h"

#include <algorithm>
#include <cctype>

namespace fs::estimate {

namespace {

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string QuoteSymbolOf(std::string_view code) {
    if (!AllDigits(code)) {
        return {};
    }
    // Five digits go to Hong Kong before the six-digit check: "00700" becomes "hk00700".
    if (code.size() == 5) {
        return "hk" + std::string(code);
    }
    if (code.size() != 6) {
        return {};
    }
    switch (code.front()) {
    case '5':
    case '6':
    case '9':
        return "sh" + std::string(code);
    case '0':
    case '1':
    case '2':
    case '3':
        return "sz" + std::string(code);
    case '4':
    case '8':
        return "bj" + std::string(code);
    // Six digits starting with 7 get no symbol.
    default:
        return {};
    }
}

std::string IndexSymbolOf(std::string_view text) {
    std::string symbol;
    for (const char c : text) {
        // Only spaces are dropped, so " SZ 399006" becomes "sz399006" while a tab makes it fail.
        if (c != ' ') {
            symbol.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    const std::string_view prefix = std::string_view(symbol).substr(0, 2);
    const bool known = prefix == "sh" || prefix == "sz" || prefix == "bj";
    // Eight characters in all: a two-letter prefix and six digits.
    return known && symbol.size() == 8 && AllDigits(std::string_view(symbol).substr(2)) ? symbol : std::string();
}

std::vector<std::string> QuoteRequestPaths(const std::vector<std::string>& symbols) {
    std::vector<std::string> paths;
    // 130 symbols give three paths of 60, 60 and 10 symbols; no symbols give no paths.
    for (std::size_t start = 0; start < symbols.size(); start += kSymbolsPerRequest) {
        std::string path = "/q=";
        const std::size_t end = std::min(symbols.size(), start + kSymbolsPerRequest);
        for (std::size_t k = start; k < end; ++k) {
            path += (k == start ? "s_" : ",s_") + symbols[k];
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

} // namespace fs::estimate
