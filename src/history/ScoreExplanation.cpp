/*
 * Reruns one fund's scoring through FundScoring's running sums and splits each sum into what every
 * step added. That lets the result show the truncations the scoring code makes, next to the final
 * score, amplitude, composite and grade.
 */
#include "history/ScoreExplanation.h"

namespace fs {

namespace {

// Differences of neighbouring running sums, taken in 64 bits so two extreme 32-bit sums cannot
// overflow; sums {5, 12, 10} give {5, 7, -2}, and the first part is the first sum itself.
template <std::size_t N> std::array<std::int64_t, N> StepsOf(const std::array<std::int32_t, N>& runningSums) {
    std::array<std::int64_t, N> parts{};
    std::int64_t before = 0;
    for (std::size_t i = 0; i < N; ++i) {
        parts[i] = static_cast<std::int64_t>(runningSums[i]) - before;
        before = runningSums[i];
    }
    return parts;
}

} // namespace

ScoreExplanation ExplainScore(const PeriodReturns& returns, const ScoringWeights& scoreWeights,
                              const ScoringWeights& amplitudeWeights) {
    const FundScoring::ScoreSteps score = FundScoring::ScoreRunningSums(returns, scoreWeights);
    const FundScoring::AmplitudeSteps amplitude =
        FundScoring::AmplitudeRunningSums(returns, amplitudeWeights);
    ScoreExplanation explanation;
    explanation.returns = returns;
    explanation.scoreParts = StepsOf(score.runningSums);
    explanation.scoreSum = score.runningSums.back();
    // The eighth weight (index 7) is the total weight the last running sum is scaled by.
    explanation.scoreScale = scoreWeights[7];
    explanation.amplitudeParts = StepsOf(amplitude.runningSums);
    explanation.amplitudeSum = amplitude.runningSums.back();
    explanation.amplitudeScale = amplitudeWeights[7];
    explanation.score = score.result;
    explanation.amplitude = amplitude.result;
    explanation.composite = FundScoring::Composite(score.result, amplitude.result);
    explanation.grade = FundScoring::GradeNumber(explanation.composite, explanation.amplitude);
    return explanation;
}

} // namespace fs
