/*
 * Checks the mapping of codes to quote symbols, the splitting of symbols into request paths, and
 * the parsing of quote-service answers into one outcome per asked symbol. Line builds one
 * tilde-separated statement, with the code third, the price fourth and the change percent sixth.
 * Answers are converted to GBK before parsing in every case but one.
 */
#include "estimate/QuoteAnswer.h"
#include "estimate/QuoteSymbols.h"
#include "toolkit/Encoding.h"

#include <gtest/gtest.h>

namespace fs::estimate {
namespace {

std::string Line(const std::string& symbol, const std::string& price, const std::string& percent,
                 const std::string& code = {}) {
    // The code field defaults to the symbol without its two-letter prefix. Passing a code lets a
    // statement name a different stock from its symbol.
    return "v_s_" + symbol + "=\"1~贵州茅台~" + (code.empty() ? symbol.substr(2) : code) + "~" + price + "~1.00~" +
           percent + "~18574~319929~~21711.87~GP-A\";\n";
}

TEST(QuoteSymbols, PrefixesFollowTheCodes) {
    // In these cases, codes starting 6, 5 or 9 map to sh, 0, 1 or 3 to sz, 4 or 8 to bj, and five
    // digits to hk. Four digits, a letter or 700000 give an empty symbol.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"600519", "sh600519"}, {"510300", "sh510300"}, {"900901", "sh900901"}, {"000001", "sz000001"},
        {"159915", "sz159915"}, {"300750", "sz300750"}, {"430047", "bj430047"}, {"830799", "bj830799"},
        {"00700", "hk00700"},   {"7000", ""},           {"60051a", ""},         {"700000", ""},
    };
    for (const auto& [code, symbol] : cases) {
        EXPECT_EQ(QuoteSymbolOf(code), symbol) << code;
    }
    // Surrounding spaces are trimmed and the prefix is lowercased; an hk symbol is not accepted as
    // an index.
    EXPECT_EQ(IndexSymbolOf(" SZ399006 "), "sz399006");
    EXPECT_EQ(IndexSymbolOf("hk00700"), "");
}

TEST(QuoteSymbols, AtMostSixtyCodesARequest) {
    std::vector<std::string> symbols;
    // The 121 symbols sh610000 to sh610120 split at sixty per path into 60, 60 and 1. That leaves
    // 59 commas in the second path and a single symbol in the last.
    for (int k = 0; k < 121; ++k) {
        symbols.push_back("sh6" + std::to_string(10000 + k));
    }
    const std::vector<std::string> paths = QuoteRequestPaths(symbols);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_TRUE(paths[0].starts_with("/q=s_sh610000,s_sh610001,"));
    EXPECT_EQ(std::count(paths[1].begin(), paths[1].end(), ','), 59);
    EXPECT_EQ(paths[2], "/q=s_sh610120");
}

// Each bad answer leaves the codes it spoils without a quote and a reason,
// the others with theirs.
TEST(QuoteAnswer, BadAnswersNeverLendANumber) {
    const std::vector<std::string> two{"sh600519", "sz000001"};
    const std::string good = Line("sh600519", "1728.38", "1.01") + Line("sz000001", "10.50", "-0.47");
    struct Case {
        std::string name;
        std::string answer; // UTF-8; sent as GBK unless utf8
        bool utf8;
        std::vector<std::string> asked;
        std::map<std::string, std::string> expected; // symbol → change text, or the reason
    };
    // Sixty symbols are asked, but the answer carries a sixty-first statement for sh699999, which
    // nobody asked for.
    std::vector<std::string> sixty;
    std::string sixtyOne;
    for (int k = 0; k < 60; ++k) {
        sixty.push_back("sh6" + std::to_string(10000 + k));
        sixtyOne += Line(sixty.back(), "10.00", "1.00");
    }
    sixtyOne += Line("sh699999", "10.00", "1.00");
    // Cutting 20 characters breaks only the second statement. Two statements for one symbol make
    // it a duplicate rather than lending either value. A 0.00 price counts as suspended, and a
    // code field naming 000001 under sh600519 is malformed rather than counted for sz000001.
    const std::vector<Case> cases = {
        {"both", good, false, two, {{"sh600519", "1.01"}, {"sz000001", "-0.47"}}},
        {"utf-8 instead of GBK", good, true, two, {{"sh600519", "1.01"}, {"sz000001", "-0.47"}}},
        {"cut mid-statement", good.substr(0, good.size() - 20), false, two,
         {{"sh600519", "1.01"}, {"sz000001", std::string(kQuoteMissing)}}},
        {"unknown code", Line("sh600519", "1728.38", "1.01") + "v_pv_none_match=\"1\";", false, two,
         {{"sh600519", "1.01"}, {"sz000001", std::string(kQuoteUnknownCode)}}},
        {"duplicate", Line("sh600519", "1728.38", "1.01") + Line("sh600519", "1700.00", "-0.60"), false, two,
         {{"sh600519", std::string(kQuoteDuplicate)}, {"sz000001", std::string(kQuoteMissing)}}},
        {"non-numeric change", Line("sh600519", "1728.38", "--") + Line("sz000001", "10.50", "-0.47"), false, two,
         {{"sh600519", std::string(kQuoteMalformed)}, {"sz000001", "-0.47"}}},
        {"suspended", Line("sh600519", "0.00", "0.00") + Line("sz000001", "10.50", "-0.47"), false, two,
         {{"sh600519", std::string(kQuoteSuspended)}, {"sz000001", "-0.47"}}},
        {"code of another stock", Line("sh600519", "10.50", "-0.47", "000001"), false, two,
         {{"sh600519", std::string(kQuoteMalformed)}, {"sz000001", std::string(kQuoteMissing)}}},
        {"too few fields", "v_s_sh600519=\"1~贵州茅台~600519~1728.38\";", false, two,
         {{"sh600519", std::string(kQuoteMalformed)}, {"sz000001", std::string(kQuoteMissing)}}},
        {"an error page", "<html>404</html>", false, two,
         {{"sh600519", std::string(kQuoteMissing)}, {"sz000001", std::string(kQuoteMissing)}}},
        {"61 statements for 60 asked", sixtyOne, false, sixty, {{sixty[0], std::string(kQuoteTooMany)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The UTF-8 case sends the answer unconverted and expects the same outcomes and name.
        const auto outcomes = ParseQuoteAnswer(c.utf8 ? c.answer : Utf8ToGbk(c.answer), c.asked);
        // There is one outcome per asked symbol, whatever the answer contains.
        EXPECT_EQ(outcomes.size(), c.asked.size());
        for (const auto& [symbol, expected] : c.expected) {
            const QuoteOutcome& outcome = outcomes.at(symbol);
            if (outcome.ok) {
                char text[32];
                // The change is formatted to two decimals so it can be compared with the expected
                // text.
                std::snprintf(text, sizeof text, "%.2f", outcome.quote.changePercent);
                EXPECT_EQ(text, expected) << symbol;
                EXPECT_EQ(outcome.quote.name, "贵州茅台");
            } else {
                EXPECT_EQ(outcome.reason, expected) << symbol;
            }
        }
    }
}

} // namespace
} // namespace fs::estimate
