#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

class JsonDocument;

// The members of one fund entry of the fund-list answer, in the service's
// order (32 of them; the week return F003N_FUND33 at position 23, the
// three-year return F015N_FUND33 at 31).
std::span<const std::string_view> ExpectedListMembers();

// How the member names of an entry differ from the expected ones.
struct ListMemberDifference {
    std::vector<std::string> extra;   // names the entry has and we do not know
    std::vector<std::string> missing; // expected names the entry lacks
    bool Empty() const { return extra.empty() && missing.empty(); }
};

// The entry's member names against the expected set (order aside).
ListMemberDifference CompareListMembers(const std::vector<std::string>& names);

// True when the names are exactly the expected ones in the expected order:
// the quick test a whole market of entries goes through.
bool HasExpectedListMembers(std::span<const std::string_view> names);

// The value of a member of an entry, found by its name. Only when the name
// is missing and the member at the name's usual position carries a name
// the service never used (the member was renamed) is that member's value
// taken; a missing member whose place another known member took reads as
// empty, never as its neighbour's value.
// `names` are the entry's member names (JsonDocument::MemberNameViews); the
// view is valid while the entry's document lives.
std::string_view ListMemberText(const JsonDocument& entry, std::span<const std::string_view> names,
                                std::string_view member);

// Where a member stands among the expected ones (ExpectedListMembers), -1
// for a name that is not among them. An entry whose names are exactly the
// expected ones holds each member there.
int UsualListMemberPosition(std::string_view member);

// The warning of a download whose entries carry other members than
// expected: which ones, and that the values were read by their names.
std::string ListMemberWarning(const ListMemberDifference& difference);

} // namespace fs
