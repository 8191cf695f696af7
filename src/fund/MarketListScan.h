#pragma once

#include "fund/MarketFundTexts.h"

#include <string>
#include <vector>

namespace fs {

// A page of the fund list read straight from its text, without building a
// document: the usual answer of a whole market is some 14 MB, and its tree
// would cost more memory and time than the reading of the funds itself.
struct ScannedMarketList {
    std::string text; // the answer; the funds' texts are views into it
    std::vector<MarketFundTexts> funds;
};

// Reads the funds of an answer that has exactly the usual shape: valid JSON
// (a callback wrapper allowed), an object whose "data" member is an object
// whose "data" member holds the entries — an object of members named "f" +
// the entry's code, or an array — each entry an object of exactly the
// expected members (ExpectedListMembers) in their order with plain values.
// The texts are the ones the program's JSON document reads for the same
// answer (ReadMarketFundTexts of each entry), escapes decoded in place as
// it decodes them.
// False for anything else — another shape, a member more or less, a
// duplicate, a lenient form the document would accept — with the funds
// empty and the text as it came: the caller then parses it as a document,
// which reads every shape by member name.
bool ScanUsualMarketList(ScannedMarketList& list);

} // namespace fs
