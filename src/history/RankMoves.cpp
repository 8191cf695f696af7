/*
 * Compares two archived days' rankings. TopByCode maps each code to its first row within the top
 * places. CompareDays sorts today's funds into entered, risers and fallers, and the previous day's
 * into left, showing each fund's place on the other day even beyond the top (0 when not archived
 * there). It then orders risers and fallers by size and trims them to `biggest`. NameMoves fills
 * in names from a ranked market, and WeightsChangeNote builds a warning when the two days' weights
 * differ or are unknown.
 */
#include "history/RankMoves.h"

#include "history/RankingWeights.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace fs {

namespace {

std::unordered_map<std::string, const ArchivedFund*> TopByCode(const std::vector<ArchivedFund>& funds,
                                                               int top) {
    std::unordered_map<std::string, const ArchivedFund*> byCode;
    for (const ArchivedFund& fund : funds) {
        // Stopping at the first rank beyond `top` relies on the funds being best first, as Day
        // returns them; a `top` of 0 or less maps every fund.
        if (top > 0 && fund.rank > top) {
            break;
        }
        byCode.emplace(fund.code, &fund); // a code listed twice keeps its better place
    }
    return byCode;
}

} // namespace

RankMoves CompareDays(const std::vector<ArchivedFund>& previous, const std::vector<ArchivedFund>& today,
                      int top, int biggest) {
    RankMoves moves;
    const auto before = TopByCode(previous, top);
    const auto now = TopByCode(today, top);
    // Beyond the top a fund may still be archived: its place there is shown.
    const auto anywhereBefore = TopByCode(previous, 0);
    const auto anywhereNow = TopByCode(today, 0);
    for (const ArchivedFund& fund : today) {
        if (top > 0 && fund.rank > top) {
            break;
        }
        // Only the row kept in `now` counts, so a code listed twice is compared once.
        if (now.at(fund.code) != &fund) {
            continue;
        }
        const auto found = before.find(fund.code);
        if (found == before.end()) {
            const auto archived = anywhereBefore.find(fund.code);
            // Not in the previous top: its previous place comes from the whole previous day, 0
            // when it was not archived there.
            moves.entered.push_back({fund.code,
                                     fund.rank,
                                     archived == anywhereBefore.end() ? 0 : archived->second->rank,
                                     fund.composite,
                                     {}});
        } else {
            const RankMove move{fund.code, fund.rank, found->second->rank, fund.composite, {}};
            // The sign of Change decides the list; a fund whose Change is zero is in neither.
            if (move.Change() > 0) {
                moves.risers.push_back(move);
            } else if (move.Change() < 0) {
                moves.fallers.push_back(move);
            }
        }
    }
    for (const ArchivedFund& fund : previous) {
        if (top > 0 && fund.rank > top) {
            break;
        }
        // Left: the code's kept row in the previous top, with no place in today's top; its place
        // today comes from the whole day, 0 when absent.
        if (before.at(fund.code) == &fund && !now.contains(fund.code)) {
            const auto archived = anywhereNow.find(fund.code);
            moves.left.push_back({fund.code,
                                  archived == anywhereNow.end() ? 0 : archived->second->rank,
                                  fund.rank,
                                  fund.composite,
                                  {}});
        }
    }
    const auto byGain = [](const RankMove& a, const RankMove& b) {
        // Largest gain first, ties by better rank today; byLoss puts the most negative change
        // first.
        return a.Change() != b.Change() ? a.Change() > b.Change() : a.rank < b.rank;
    };
    const auto byLoss = [](const RankMove& a, const RankMove& b) {
        return a.Change() != b.Change() ? a.Change() < b.Change() : a.rank < b.rank;
    };
    std::stable_sort(moves.risers.begin(), moves.risers.end(), byGain);
    std::stable_sort(moves.fallers.begin(), moves.fallers.end(), byLoss);
    // A negative `biggest` counts as 0 and empties both lists; entered and left are never trimmed.
    const auto limit = static_cast<std::size_t>(std::max(biggest, 0));
    if (moves.risers.size() > limit) {
        moves.risers.resize(limit);
    }
    if (moves.fallers.size() > limit) {
        moves.fallers.resize(limit);
    }
    return moves;
}

void NameMoves(RankMoves& moves, const RankedMarket& market) {
    // The map holds views into `market`, used only within this call.
    std::unordered_map<std::string_view, std::string_view> names;
    for (const RankedFund& fund : market.funds) {
        names.emplace(fund.code, fund.name); // the first record of a code counts
    }
    for (std::vector<RankMove>* list : {&moves.entered, &moves.left, &moves.risers, &moves.fallers}) {
        for (RankMove& move : *list) {
            // A code not in the market keeps the name it had.
            if (const auto found = names.find(move.code); found != names.end()) {
                move.name = found->second;
            }
        }
    }
}

std::string WeightsChangeNote(const std::optional<std::string>& previous,
                              const std::optional<std::string>& today) {
    // Neither day has weights: no note.
    if (!previous && !today) {
        return {};
    }
    if (!previous || !today) {
        // Names the day that lacks weights: when `previous` has them, the later day does not.
        return std::string("注意：") + (previous ? "后一天" : "前一天") +
               "存档时没有记下排名权重，无法确定两天是否用同样的权重排名";
    }
    const std::optional<RankingWeights> before = ParseRankingWeights(*previous);
    const std::optional<RankingWeights> now = ParseRankingWeights(*today);
    // Compared as parsed, not as text; when either fails to parse, the note below is given with
    // both raw texts.
    if (before && now && *before == *now) {
        return {};
    }
    return "注意：两天用不同的权重排名，名次变化有一部分来自权重的改动（前一天 " + *previous + "；后一天 " +
           *today + "）";
}

} // namespace fs
