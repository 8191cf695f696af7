// Feeds fund-list answers close to the usual one — arbitrary bytes in a
// string value, between two entries and in a number — to the reader that
// reads them without a parse, and checks that whatever it reads, the
// program's JSON document reads the same from the same answer.
#include "FuzzChecks.h"
#include "fund/CallbackWrapper.h"
#include "fund/MarketFundTexts.h"
#include "fund/MarketListMembers.h"
#include "fund/MarketListScan.h"
#include "toolkit/JsonDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using fuzz::Require;

namespace {

// An entry of every expected member: `name` as the raw text of the name's
// string, `net` as the raw token of newnet.
std::string Entry(std::string_view code, std::string_view name, std::string_view net) {
    std::string entry = "{";
    for (const std::string_view member : fs::ExpectedListMembers()) {
        entry += entry.size() > 1 ? "," : "";
        entry += "\"" + std::string(member) + "\":";
        if (member == "code") {
            entry += "\"" + std::string(code) + "\"";
        } else if (member == "name") {
            entry += "\"" + std::string(name) + "\"";
        } else if (member == "newnet") {
            entry += net;
        } else {
            entry += "\"1.5\"";
        }
    }
    return entry + "}";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto [name, rest] = fuzz::SplitAtZero(input);
    const auto [between, net] = fuzz::SplitAtZero(rest);
    const std::string answer = "g({\"error\":{\"id\":0},\"data\":{\"data\":{\"f000001\":" +
                               Entry("000001", name, net.empty() ? "2.5" : net) + std::string(between) +
                               ",\"f000002\":" + Entry("000002", "\\u57fa", "\"1\"") + "}}})";
    fs::ScannedMarketList list;
    list.text = answer;
    if (!fs::ScanUsualMarketList(list)) {
        Require(list.funds.empty() && list.text == answer);
        return 0;
    }
    fs::JsonDocument document;
    Require(document.Parse(fs::UnwrapCallback(answer)));
    const fs::JsonDocument funds = document.DocumentAt("data.data");
    Require(funds.CountAt("") == static_cast<int>(list.funds.size()));
    for (int k = 0; k < funds.CountAt(""); ++k) {
        bool expected = false;
        fs::MarketFundTexts read = fs::ReadMarketFundTexts(funds.ChildAt(k), &expected);
        Require(expected);
        for (int text = 0; text < fs::kMarketFundTextCount; ++text) {
            Require(fs::MarketFundText(read, text) ==
                    fs::MarketFundText(list.funds[static_cast<std::size_t>(k)], text));
        }
    }
    return 0;
}
