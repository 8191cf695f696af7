// Feeds arbitrary bytes to the stock-quote answer parser and checks what
// must hold for every input: every asked symbol gets exactly one outcome,
// and a quote is only ever a finite, non-zero price read from a statement
// that names its own code.
#include "FuzzChecks.h"
#include "estimate/QuoteAnswer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> asked{"sh600519", "sz000001", "hk00700", "sh000300"};
    const auto outcomes = fs::estimate::ParseQuoteAnswer(input, asked);
    Require(outcomes.size() == asked.size());
    for (const std::string& symbol : asked) {
        const auto found = outcomes.find(symbol);
        Require(found != outcomes.end());
        const fs::estimate::QuoteOutcome& outcome = found->second;
        Require(outcome.ok != !outcome.reason.empty());
        if (outcome.ok) {
            Require(std::isfinite(outcome.quote.price) && outcome.quote.price != 0);
            Require(std::isfinite(outcome.quote.changePercent));
            Require(input.find("v_s_" + symbol) != std::string_view::npos);
        }
    }
    return 0;
}
