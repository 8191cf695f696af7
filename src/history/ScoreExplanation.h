#pragma once

#include "fund/FundScoring.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace fs {

// How one fund's score and amplitude come about with given weights: the
// steps of the scoring code's running sums, truncations included.
struct ScoreExplanation {
    PeriodReturns returns{};
    // What each period adds to the score's running sum: the running sum
    // after the period minus the one before it. They add up to the last
    // running sum; times the total weight and cut toward zero, that is the
    // score.
    std::array<std::int64_t, 7> scoreParts{};
    std::int32_t scoreSum = 0;
    double scoreScale = 0; // weight 7 of the score weights
    // What each pair of neighbouring periods (week–month … three years–
    // since launch) adds to the amplitude's running sum, likewise.
    std::array<std::int64_t, 6> amplitudeParts{};
    std::int32_t amplitudeSum = 0;
    double amplitudeScale = 0;

    std::int32_t score = 0;
    std::int32_t amplitude = 0;
    std::int32_t composite = 0;
    int grade = 32;
};

ScoreExplanation ExplainScore(const PeriodReturns& returns, const ScoringWeights& scoreWeights,
                              const ScoringWeights& amplitudeWeights);

// The names of the seven periods and of the six neighbouring pairs.
inline constexpr std::array<std::string_view, 7> kPeriodNames = {"周",   "月",   "季",  "半年",
                                                                 "一年", "三年", "成立"};
inline constexpr std::array<std::string_view, 6> kPeriodPairNames = {"周-月",     "月-季",     "季-半年",
                                                                     "半年-一年", "一年-三年", "三年-成立"};

} // namespace fs
