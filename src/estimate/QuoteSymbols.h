#pragma once

#include <string>
#include <string_view>
#include <vector>

// How the stock-quote service names a security: market prefix and code
// ("sh600519", "sz000001", "bj430047", "hk00700").
namespace fs::estimate {

// The index the unreported part of a stock position follows unless the
// user sets another (沪深300).
inline constexpr std::string_view kDefaultEstimateIndex = "sh000300";

// The quote symbol of a holding's code: six digits starting 5, 6 or 9 on
// Shanghai, 0–3 on Shenzhen, 4 or 8 on Beijing; five digits in Hong Kong.
// Empty for anything else.
std::string QuoteSymbolOf(std::string_view code);

// An index symbol as the user may type it ("sh000300", "SZ399006"): the
// lower-case symbol, or empty when it is no prefix and six digits.
std::string IndexSymbolOf(std::string_view text);

// The request paths for the symbols, at most kSymbolsPerRequest a path:
// "/q=s_sh600519,s_sz000001".
inline constexpr int kSymbolsPerRequest = 60;
std::vector<std::string> QuoteRequestPaths(const std::vector<std::string>& symbols);

} // namespace fs::estimate
