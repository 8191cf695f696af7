#pragma once

#include "fund/FundScoring.h"

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fs {

// Where a fund would rank if the user's weights were a little different.
struct RankBand {
    int best = 0;   // the highest place (smallest rank number)
    int median = 0; // the middle of the ranks drawn
    int worst = 0;  // the lowest place (largest rank number)
    int draws = 0;
};

inline constexpr double kBandSpread = 0.10;
inline constexpr int kBandDraws = 200;

// The seed of a data day ("YYYY-MM-DD"): the same day always draws the same
// weight vectors, so its band does not flicker between runs.
std::uint64_t BandSeed(std::string_view day);

// Re-ranks the whole market `draws` times, each time with every one of the
// sixteen weights multiplied by its own factor drawn evenly from
// [1 − spread, 1 + spread], and reports the ranks of the fund at `fund`.
// The market is in ranked-table order; ties rank in that order, so with a
// spread of 0 the band is the fund's place in the table. Uses two threads.
// Empty (draws 0) for a fund outside the market, and when `stop` (if
// given) is set before the last draw is ranked: a window that closes does
// not wait for the rest.
RankBand ComputeRankBand(const std::vector<PeriodReturns>& market, std::size_t fund,
                         const ScoringWeights& scoreWeights, const ScoringWeights& amplitudeWeights,
                         std::uint64_t seed, double spread = kBandSpread, int draws = kBandDraws,
                         const std::atomic<bool>* stop = nullptr);

// The place of the fund at `fund` with the given weights: 1 + the funds
// with a higher composite + the equal ones before it.
int RankWith(const std::vector<PeriodReturns>& market, std::size_t fund, const ScoringWeights& scoreWeights,
             const ScoringWeights& amplitudeWeights);

} // namespace fs
