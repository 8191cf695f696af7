#pragma once

#include "history/RankArchive.h"
#include "history/RankedMarket.h"

#include <optional>
#include <string>
#include <vector>

namespace fs {

// A fund's place on two archived days; 0 where it was not archived that day
// (a fund that entered or left the top may still be archived below it).
struct RankMove {
    std::string code;
    int rank = 0;
    int previousRank = 0;
    int composite = 0;
    std::string name; // from the local fund table (NameMoves); empty when it lacks the fund
    // Places gained (positive) or lost since the previous day.
    int Change() const { return previousRank - rank; }
};

struct RankMoves {
    std::vector<RankMove> entered; // in today's top, not in the previous one; by today's rank
    std::vector<RankMove> left;    // in the previous top, not in today's; by the previous rank
    std::vector<RankMove> risers;  // in both, most places gained first
    std::vector<RankMove> fallers; // in both, most places lost first
};

inline constexpr int kDefaultMoversShown = 20;

// Compares two days of the archive (funds best first). `top` limits both
// days to their first `top` places (0 or less: every archived fund);
// `biggest` limits the risers and fallers shown.
RankMoves CompareDays(const std::vector<ArchivedFund>& previous, const std::vector<ArchivedFund>& today,
                      int top = 0, int biggest = kDefaultMoversShown);

// Gives every move the name its fund has in `market` (the local ranked
// table, read once): the archive keeps codes only.
void NameMoves(RankMoves& moves, const RankedMarket& market);

// What to tell the user when the two compared days were ranked with
// different weights (RankArchive::Weights of each): part of the moves is
// then the weights' doing. Empty when both used the same, or neither day
// kept its weights.
std::string WeightsChangeNote(const std::optional<std::string>& previous,
                              const std::optional<std::string>& today);

} // namespace fs
