#include "fund/MarketFundTexts.h"

#include "fund/MarketListMembers.h"
#include "toolkit/JsonDocument.h"

#include <vector>

namespace fs {

namespace {

// The members a fund is read from, in the order of MarketFundText.
constexpr std::array<std::string_view, kMarketFundTextCount> kReadMembers = {
    "code", "name", "newnet",       "prerate", "F003N_FUND33", "F008",    "F009",
    "F010", "F011", "F015N_FUND33", "F012",    "newdate",      "orgname", "clrq"};

} // namespace

std::string_view& MarketFundText(MarketFundTexts& texts, int k) {
    switch (k) {
    case 0:
        return texts.code;
    case 1:
        return texts.name;
    case 2:
        return texts.netValue;
    case 3:
        return texts.dayChange;
    case 11:
        return texts.netDate;
    case 12:
        return texts.company;
    case 13:
        return texts.launchDate;
    default:
        return texts.returns[static_cast<std::size_t>(k - 4)];
    }
}

int UsualMarketFundTextPlace(int k) {
    // Worked out once: where each read member stands among the expected ones.
    static const std::array<int, kMarketFundTextCount> kUsualPlaces = [] {
        std::array<int, kMarketFundTextCount> places{};
        for (std::size_t k = 0; k < kReadMembers.size(); ++k) {
            places[k] = UsualListMemberPosition(kReadMembers[k]);
        }
        return places;
    }();
    return kUsualPlaces[static_cast<std::size_t>(k)];
}

MarketFundTexts ReadMarketFundTexts(const JsonDocument& entry, bool* expectedMembers) {
    // By name: a member the service adds or drops moves every later one, and
    // a value read by position would then be its neighbour's.
    // Reused from entry to entry: a whole market is read with one buffer
    // per thread.
    thread_local std::vector<std::string_view> names;
    entry.MemberNameViews(names);
    const bool expected = HasExpectedListMembers(names);
    if (expectedMembers != nullptr) {
        *expectedMembers = expected;
    }
    // An entry with exactly the expected names in their order (every entry
    // of a usual answer) holds each member at its usual place.
    MarketFundTexts texts;
    for (int k = 0; k < kMarketFundTextCount; ++k) {
        MarketFundText(texts, k) =
            expected ? entry.ChildTextView(UsualMarketFundTextPlace(k))
                     : ListMemberText(entry, names, kReadMembers[static_cast<std::size_t>(k)]);
    }
    return texts;
}

} // namespace fs
