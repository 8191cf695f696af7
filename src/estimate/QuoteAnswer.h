#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The stock-quote service's short quotes (GBK text, one statement a code):
//   v_s_sh600519="1~贵州茅台~600519~1728.38~17.33~1.01~18574~319929~~21711.87~GP-A";
// read by the symbol the statement names and checked against the code its
// third field repeats, so a cut, shifted or foreign statement never lends
// its number to another code.
namespace fs::estimate {

struct StockQuote {
    std::string name;
    double price = 0;
    double changePercent = 0; // field [5]
};

// A quote, or why a symbol has none (a short Chinese reason).
struct QuoteOutcome {
    bool ok = false;
    StockQuote quote;
    std::string reason;
};

// Reasons a symbol gets no quote.
inline constexpr std::string_view kQuoteMissing = "行情缺失";
inline constexpr std::string_view kQuoteUnknownCode = "行情无此代码";
inline constexpr std::string_view kQuoteMalformed = "行情格式错误";
inline constexpr std::string_view kQuoteSuspended = "停牌";
inline constexpr std::string_view kQuoteDuplicate = "行情重复";
inline constexpr std::string_view kQuoteTooMany = "行情条数多于所问";

// The outcome of every asked symbol from one answer (bytes as received: GBK,
// or UTF-8 from a copy of the service). Statements of symbols not asked are
// ignored; an answer with more statements than symbols asked is refused as
// a whole, since it cannot be told which of them is foreign.
std::map<std::string, QuoteOutcome> ParseQuoteAnswer(std::string_view answerBytes,
                                                     const std::vector<std::string>& askedSymbols);

// The strict number of a field: digits, one point, an optional leading
// sign, nothing else; false for anything else.
bool StrictNumber(std::string_view text, double& value);

} // namespace fs::estimate
