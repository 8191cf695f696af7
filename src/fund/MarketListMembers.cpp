/*
 * Holds the 32 member names an entry of the list is expected to carry, in their usual order, and
 * reads members from entries that differ. HasExpectedListMembers demands the same names in the
 * same order. ListMemberText reads by name; when the name is absent, it falls back to the usual
 * position only if the name found there is unknown. CompareListMembers and ListMemberWarning build
 * the warning text.
 */
#include "fund/MarketListMembers.h"

#include "toolkit/JsonDocument.h"

#include <algorithm>
#include <array>

namespace fs {

namespace {

// The order here is the usual position of each member. Both the position lookup and the
// exact-order comparison depend on it.
constexpr std::array<std::string_view, 32> kListMembers = {
    "code",    "typename", "net",       "name",   "type",    "totalnet",  "newnet",       "newtotalnet",
    "newdate", "net1",     "totalnet1", "ranges", "rate",    "syrate",    "shstat",       "sgstat",
    "dt",      "buy",      "clrq",      "orgid",  "orgname", "SYENDDATE", "prerate",      "F003N_FUND33",
    "F005",    "F008",     "F009",      "F010",   "F011",    "F012",      "F014N_FUND33", "F015N_FUND33",
};

bool IsKnownMember(std::string_view name) {
    return std::find(kListMembers.begin(), kListMembers.end(), name) != kListMembers.end();
}

std::string JoinedNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        // Names are joined with the ideographic comma 、, with nothing before the first name.
        joined += joined.empty() ? "" : "、";
        joined += name;
    }
    return joined;
}

} // namespace

std::span<const std::string_view> ExpectedListMembers() {
    return kListMembers;
}

bool HasExpectedListMembers(std::span<const std::string_view> names) {
    // The four-iterator std::equal returns false when the lengths differ. A reordered or
    // one-member-longer entry therefore counts as unexpected.
    return std::equal(names.begin(), names.end(), kListMembers.begin(), kListMembers.end());
}

ListMemberDifference CompareListMembers(const std::vector<std::string>& names) {
    ListMemberDifference difference;
    // An unknown name is added once for each time it occurs. A known member counts as missing only
    // when it does not occur at all.
    for (const std::string& name : names) {
        if (!IsKnownMember(name)) {
            difference.extra.push_back(name);
        }
    }
    for (const std::string_view member : kListMembers) {
        if (std::find(names.begin(), names.end(), member) == names.end()) {
            difference.missing.emplace_back(member);
        }
    }
    return difference;
}

int UsualListMemberPosition(std::string_view member) {
    const auto usual = std::find(kListMembers.begin(), kListMembers.end(), member);
    return usual == kListMembers.end() ? -1 : static_cast<int>(usual - kListMembers.begin());
}

std::string_view ListMemberText(const JsonDocument& entry, std::span<const std::string_view> names,
                                std::string_view member) {
    if (std::find(names.begin(), names.end(), member) != names.end()) {
        return entry.MemberTextView(member);
    }
    // Example: prerate's usual position is 22. If the entry lacks prerate and holds an unknown
    // name at 22, that child is taken as a renamed prerate. If a known name such as SYENDDATE sits
    // at 22 instead, the text is empty.
    const int position = UsualListMemberPosition(member);
    if (position < 0 || static_cast<std::size_t>(position) >= names.size() ||
        IsKnownMember(names[static_cast<std::size_t>(position)])) {
        return {};
    }
    return entry.ChildTextView(position);
}

std::string ListMemberWarning(const ListMemberDifference& difference) {
    std::string text = "基金列表的字段与预期不同";
    if (!difference.extra.empty()) {
        text += "，多出：" + JoinedNames(difference.extra);
    }
    if (!difference.missing.empty()) {
        text += "，缺少：" + JoinedNames(difference.missing);
    }
    return text + "。各项按字段名读取，缺少的字段留空。";
}

} // namespace fs
