#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fs {

// What the family rule needs of one fund of a download.
struct ShareClassFund {
    std::string_view code;
    std::string_view name;
    std::string_view company; // the list entry's orgname; empty when unknown
};

// One class of a family: the fund's position among the funds the families
// were found in, its code and its class letter ('A' for the member without a
// mark).
struct ShareClassMember {
    int fund = 0;
    std::string code;
    char letter = 'A';
};

// The share-class families of a market: funds of one company whose names are
// equal once their class mark is taken off (SplitShareClassMark). A family
// has at least two members, at least one of them marked; the member without
// a mark is its A class. A fund of unknown company belongs to no family.
class ShareClassFamilies {
public:
    ShareClassFamilies() = default;

    // Finds the families among the funds; a code that occurs twice counts
    // where it occurs first.
    static ShareClassFamilies Find(std::span<const ShareClassFund> funds);

    int FamilyCount() const { return static_cast<int>(families_.size()); }
    // The family of the fund with that code (its first six characters); -1
    // when it has none.
    int FamilyOf(std::string_view code) const;
    // The members of a family, by class letter, then code.
    const std::vector<ShareClassMember>& Members(int family) const;
    // The member of that code; nullptr when the fund has no family.
    const ShareClassMember* MemberOf(std::string_view code) const;

private:
    struct Place {
        int family = 0;
        int member = 0;
    };
    std::vector<std::vector<ShareClassMember>> families_;
    std::unordered_map<std::string, Place> placeByCode_;
};

} // namespace fs
