// Feeds arbitrary bytes to the fund-list entry reader as one fund's entry
// and checks that a value is only ever taken from the member of its name,
// or from its usual place when that member carries a name never used.
#include "FuzzChecks.h"
#include "fund/MarketListMembers.h"
#include "toolkit/JsonDocument.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fs::JsonDocument entry;
    if (!entry.Parse(input)) {
        return 0;
    }
    const std::vector<std::string> owned = entry.MemberNamesAt("");
    std::vector<std::string_view> names;
    entry.MemberNameViews(names);
    Require(std::equal(names.begin(), names.end(), owned.begin(), owned.end()));
    const std::span<const std::string_view> expected = fs::ExpectedListMembers();
    const auto known = [&expected](std::string_view name) {
        return std::find(expected.begin(), expected.end(), name) != expected.end();
    };

    const fs::ListMemberDifference difference = fs::CompareListMembers(owned);
    const bool usual = fs::HasExpectedListMembers(names);
    Require(usual ? difference.Empty() : true);
    for (const std::string& extra : difference.extra) {
        Require(!known(extra));
    }
    if (!difference.Empty()) {
        Require(!fs::ListMemberWarning(difference).empty());
    }

    for (std::size_t position = 0; position < expected.size(); ++position) {
        const std::string_view member = expected[position];
        const std::string_view text = fs::ListMemberText(entry, names, member);
        // An entry of exactly the expected members is read at their usual
        // places: the same values as by name.
        if (usual) {
            Require(entry.ChildTextView(fs::UsualListMemberPosition(member)) == text);
        }
        if (std::find(names.begin(), names.end(), member) != names.end()) {
            Require(text == entry.TextAt(member));
        } else if (position < names.size() && !known(names[position])) {
            Require(text == entry.TextAt("[" + std::to_string(position) + "]"));
        } else {
            // Missing, its place taken by another known member: never the neighbour's value.
            Require(text.empty());
        }
    }
    return 0;
}
