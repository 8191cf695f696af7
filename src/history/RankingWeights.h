#pragma once

#include "fund/FundScoring.h"

#include <optional>
#include <string>
#include <string_view>

namespace fs {

// The sixteen weights a ranking is made with: the eight score weights, then
// the eight amplitude weights, in the order of the 算法 page's boxes.
struct RankingWeights {
    ScoringWeights score;
    ScoringWeights amplitude;

    bool operator==(const RankingWeights&) const = default;
};

// The weights of the boxes' default texts.
RankingWeights DefaultRankingWeights();

// The sixteen numbers separated by commas, as the archive keeps them and the
// command line takes them ("94,88,28,…,0.05").
std::string RankingWeightsText(const RankingWeights& weights);
// The weights of such a text; nullopt unless it holds exactly sixteen
// numbers (blanks around them allowed).
std::optional<RankingWeights> ParseRankingWeights(std::string_view text);

// The section of peizhi.ini that keeps the sixteen boxes.
inline constexpr std::string_view kWeightSettingsSection = "权重";

// The weights the settings file keeps in its section 权重, read as the
// window reads its boxes at start-up: a key the file lacks keeps its box's
// default text.
RankingWeights RankingWeightsFromFile();
RankingWeights RankingWeightsFromFile(const std::string& path);

} // namespace fs
