#pragma once

#include <array>
#include <string_view>

namespace fs {

class JsonDocument;

// The texts the answer gives for one fund, read from its entry (the node at
// "data.data[k]") by member name (ListMemberText): code, name, newnet,
// prerate, the week return F003N_FUND33, F008, F009, F010, F011, the
// three-year return F015N_FUND33, F012 and newdate. A missing member reads
// as the empty text. The texts are views into the entry's document: they
// are read while it lives (a download rates every fund before the answer is
// let go).
struct MarketFundTexts {
    std::string_view code;
    std::string_view name;
    std::string_view netValue;
    std::string_view dayChange;
    std::array<std::string_view, 7> returns;
    std::string_view netDate;
    std::string_view company;    // orgname
    std::string_view launchDate; // clrq
};

// The texts are read from this many members; MarketFundText(texts, k) is
// the k-th of them in the order above (code, name, newnet, prerate, the
// seven returns, newdate, orgname, clrq).
inline constexpr int kMarketFundTextCount = 14;
std::string_view& MarketFundText(MarketFundTexts& texts, int k);
// Where the k-th text's member stands in an entry whose members are exactly
// the expected ones (ExpectedListMembers).
int UsualMarketFundTextPlace(int k);

// `expectedMembers`, when given, tells whether the entry carries exactly the
// expected members (ExpectedListMembers).
MarketFundTexts ReadMarketFundTexts(const JsonDocument& entry, bool* expectedMembers = nullptr);

} // namespace fs
