#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fs {

class FundList;

// Eight weights: 0-6 weigh the returns of week, month, quarter, half year,
// one year, three years and since launch; 7 scales the total.
struct ScoringWeights {
    std::array<double, 8> values{};

    double operator[](std::size_t index) const { return values[index]; }
    bool operator==(const ScoringWeights&) const = default;
};

// The seven period returns in percent, in the order of ScoringWeights. The
// formulas take single precision, as the fund data is converted before it is
// scored; the results depend on that rounding.
using PeriodReturns = std::array<float, 7>;

// The default texts of the weight boxes on the algorithm page: group
// "得分算法" (编辑框_周 ... 编辑框_总分大小) and group "zf算法"
// (编辑框_周1 ... 编辑框_zf分大小).
inline constexpr std::array<std::string_view, 8> kDefaultScoreWeightTexts = {"94",  "88",  "28",   "12",
                                                                             "1.4", "0.4", "0.15", "0.15"};
inline constexpr std::array<std::string_view, 8> kDefaultAmplitudeWeightTexts = {
    "188", "110", "28", "12", "1.4", "0.7", "0.53", "0.05"};

// Each weight is the numeric value of its text (empty or non-numeric gives 0).
ScoringWeights WeightsFromTexts(const std::array<std::string_view, 8>& texts);
ScoringWeights WeightsFromTexts(const std::array<std::string, 8>& texts);

// Returns as the fund data gives them: the numeric value of each text (empty
// gives 0), then cut to single precision.
PeriodReturns ReturnsFromTexts(const std::array<std::string_view, 7>& texts);
PeriodReturns ReturnsFromTexts(const std::array<std::string, 7>& texts);
PeriodReturns ReturnsFromNumbers(const std::array<double, 7>& numbers);

namespace FundScoring {

// The steps of the score: after period i the running sum stands at
// runningSums[i] (cut toward zero after every step); the score is the last
// running sum times weight 7, cut toward zero.
struct ScoreSteps {
    std::array<std::int32_t, 7> runningSums{};
    std::int32_t result = 0;
};
ScoreSteps ScoreRunningSums(const PeriodReturns& returns, const ScoringWeights& weights);

// The steps of the amplitude: differences[i] is | |r_i|·V_i − |r_i+1|·V_i+1 |
// of the neighbouring periods i and i+1, runningSums[i] the running sum after
// adding it (cut toward zero); the amplitude is the last running sum times
// weight 7, cut toward zero.
struct AmplitudeSteps {
    std::array<double, 6> differences{};
    std::array<std::int32_t, 6> runningSums{};
    std::int32_t result = 0;
};
AmplitudeSteps AmplitudeRunningSums(const PeriodReturns& returns, const ScoringWeights& weights);

// The score (得分): weighted returns summed with the running sum cut toward
// zero after every step, then scaled by weight 7.
std::int32_t Score(const PeriodReturns& returns, const ScoringWeights& weights);
// The amplitude score (振幅): how unevenly the weighted absolute returns of
// neighbouring periods lie, scaled by weight 7. The sign of a return does not
// matter.
std::int32_t Amplitude(const PeriodReturns& returns, const ScoringWeights& weights);

// The same with the process-wide weights (ScoreWeights / AmplitudeWeights).
std::int32_t Score(const PeriodReturns& returns);
std::int32_t Amplitude(const PeriodReturns& returns);

// trunc(score - amplitude), formed as reals so extreme values cannot overflow.
std::int32_t Composite(std::int32_t score, std::int32_t amplitude);

// The zf grade 1..32 of a reference value a (the composite in the download,
// the score in the day estimate) and an amplitude b: the share of b in a - b
// in steps of 0.05; 32 when b is not below a - b.
int GradeNumber(std::int32_t a, std::int32_t b);
// The grade as text, "1" ... "32".
std::string Grade(std::int32_t a, std::int32_t b);

// All four results of one fund with the process-wide weights: the composite
// is score - amplitude and the grade is that of (composite, amplitude).
struct Rating {
    std::int32_t score = 0;
    std::int32_t amplitude = 0;
    std::int32_t composite = 0;
    int grade = 32;
};
Rating Rate(const PeriodReturns& returns, const ScoringWeights& scoreWeights,
            const ScoringWeights& amplitudeWeights);

// The process-wide weight vectors: all zero until the start-up reads the two
// groups of boxes; from then on they are fixed, so editing a box later
// changes no score. Only the first call takes effect (returns false after).
// Safe to read from any thread.
bool SetWeights(const ScoringWeights& scoreWeights, const ScoringWeights& amplitudeWeights);
bool WeightsAreSet();
const ScoringWeights& ScoreWeights();
const ScoringWeights& AmplitudeWeights();

// The market index: the average composite score (column `composite` of the
// column map, whole values) of rows 21 to 70 of the ranking list in its
// current order, divided by 50 even when fewer rows exist. Empty list: 0.
double MarketIndex(const FundList& rankingList);

// Where the index text goes (the GUI writes it into 编辑框_市场指数). The
// sink may be called from any thread that recomputes the index; a GUI sink
// hands the text to the UI thread. An empty function removes the sink.
using MarketIndexSink = std::function<void(const std::string& indexText)>;
void SetMarketIndexSink(MarketIndexSink sink);

// Recomputes the index of the ranking list, hands its text (FormatNumber) to
// the sink if one is set and returns the index.
double UpdateMarketIndex(const FundList& rankingList);

} // namespace FundScoring

} // namespace fs
