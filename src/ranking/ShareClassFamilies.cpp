/*
 * Groups funds into share-class families in three passes. First, each fund is bucketed under its
 * company plus the name stem that SplitShareClassMark leaves. Next, buckets with at least two
 * funds and at least one marked name become families, their members sorted by letter, then code.
 * Last, the families are ordered by their lowest fund index and indexed by six-character code for
 * FamilyOf and MemberOf. Funds with no company or code, and repeats of a code key, drop out in the
 * first pass.
 */
#include "ranking/ShareClassFamilies.h"

#include "ranking/RankingFill.h"
#include "ranking/ShareClassName.h"
#include "toolkit/Utf8Scan.h"

#include <algorithm>
#include <unordered_set>

namespace fs {

namespace {

// The first six characters, as FundCodeKey, without a copy.
std::string_view CodeKey(std::string_view code) {
    return FirstCharacters(code, 6);
}

struct Candidate {
    // The index of the fund in the span given to Find.
    int fund = 0;
    char letter = 0; // 0: no mark
};

} // namespace

ShareClassFamilies ShareClassFamilies::Find(std::span<const ShareClassFund> funds) {
    // Company and stem joined by a byte that occurs in neither.
    std::unordered_map<std::string, std::vector<Candidate>> byKey;
    byKey.reserve(funds.size());
    std::unordered_set<std::string_view> seen;
    seen.reserve(funds.size());
    std::string key;
    for (std::size_t k = 0; k < funds.size(); ++k) {
        const ShareClassFund& fund = funds[k];
        // `seen` keeps views into the caller's codes; they stay valid for the whole of Find.
        // Because a key is kept only once, each code key can belong to one family member at most.
        if (fund.company.empty() || fund.code.empty() || !seen.insert(CodeKey(fund.code)).second) {
            continue;
        }
        const ShareClassMark mark = SplitShareClassMark(fund.name);
        key.assign(fund.company);
        key += '\x1f';
        key += mark.stem;
        // Two names of one company that differ only by their class mark share this key and land in
        // the same bucket.
        byKey[key].push_back(Candidate{static_cast<int>(k), mark.letter});
    }

    ShareClassFamilies result;
    for (auto& [unused, candidates] : byKey) {
        const bool marked = std::any_of(candidates.begin(), candidates.end(),
                                        [](const Candidate& c) { return c.letter != 0; });
        // Two unmarked funds of one company with the same name are not a family.
        if (candidates.size() < 2 || !marked) {
            continue;
        }
        std::vector<ShareClassMember> members;
        members.reserve(candidates.size());
        for (const Candidate& candidate : candidates) {
            members.push_back(ShareClassMember{
                candidate.fund,
                std::string(FundCodeKey(funds[static_cast<std::size_t>(candidate.fund)].code)),
                candidate.letter == 0 ? 'A' : candidate.letter});
        }
        std::sort(members.begin(), members.end(), [](const ShareClassMember& a, const ShareClassMember& b) {
            return a.letter != b.letter ? a.letter < b.letter : a.code < b.code;
        });
        result.families_.push_back(std::move(members));
    }
    // The families in the order of their first fund, so that the same
    // market always numbers them alike.
    std::sort(result.families_.begin(), result.families_.end(),
              [](const std::vector<ShareClassMember>& a, const std::vector<ShareClassMember>& b) {
                  // Members are sorted by letter, so the front is not always the lowest fund
                  // index; every member is scanned.
                  const auto first = [](const std::vector<ShareClassMember>& family) {
                      int lowest = family.front().fund;
                      for (const ShareClassMember& member : family) {
                          lowest = std::min(lowest, member.fund);
                      }
                      return lowest;
                  };
                  return first(a) < first(b);
              });
    for (std::size_t family = 0; family < result.families_.size(); ++family) {
        const auto& members = result.families_[family];
        for (std::size_t member = 0; member < members.size(); ++member) {
            // Each code key occurs once across all families (see the dedup above), so no entry is
            // overwritten.
            result.placeByCode_[members[member].code] =
                Place{static_cast<int>(family), static_cast<int>(member)};
        }
    }
    return result;
}

int ShareClassFamilies::FamilyOf(std::string_view code) const {
    const ShareClassMember* member = MemberOf(code);
    // The member came from this map, so the lookup of its code always succeeds.
    return member == nullptr ? -1 : placeByCode_.find(member->code)->second.family;
}

const std::vector<ShareClassMember>& ShareClassFamilies::Members(int family) const {
    // An out-of-range family, including -1 from FamilyOf, yields this empty list, so
    // Members(FamilyOf(code)) needs no check first.
    static const std::vector<ShareClassMember> kNone;
    return family >= 0 && family < FamilyCount() ? families_[static_cast<std::size_t>(family)] : kNone;
}

const ShareClassMember* ShareClassFamilies::MemberOf(std::string_view code) const {
    // The query is cut to six characters as well, so any text starting with a member's code finds
    // it.
    const auto found = placeByCode_.find(FundCodeKey(code));
    if (found == placeByCode_.end()) {
        return nullptr;
    }
    return &families_[static_cast<std::size_t>(found->second.family)]
                     [static_cast<std::size_t>(found->second.member)];
}

} // namespace fs
