/*
 * Computes a fund's score, amplitude, composite and grade from its seven period returns and eight
 * weights, and averages a slice of the ranking list into a market index. Returns are narrowed to
 * float, and running sums are kept as 32-bit integers at every step. The same step functions serve
 * both the figures and their explanations. Default weights are published once through an atomic
 * pointer; the market-index sink is swapped and copied under a mutex and called outside it.
 */
#include "fund/FundScoring.h"

#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "toolkit/NumberText.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

namespace fs {

namespace {

// A double outside the float range becomes an infinity, not undefined
// behaviour.
float ToSinglePrecision(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -kMax) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

// Seven weights go with the periods; the eighth multiplies the final sum.
template <typename Text> ScoringWeights WeightsOf(const std::array<Text, 8>& texts) {
    ScoringWeights weights;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        weights.values[i] = NumberOf(texts[i]);
    }
    return weights;
}

template <typename Text> PeriodReturns ReturnsOf(const std::array<Text, 7>& texts) {
    PeriodReturns returns{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        returns[i] = ToSinglePrecision(NumberOf(texts[i]));
    }
    return returns;
}

struct WeightPair {
    ScoringWeights score;
    ScoringWeights amplitude;
};

// The weights are published once through an atomic pointer, so readers on
// other threads never see a half-written vector.
constinit const WeightPair kNoWeights{};
// Written only by the one SetWeights call that wins weightsClaimed, before the pointer is switched
// to it.
constinit WeightPair setWeights{};
constinit std::atomic<bool> weightsClaimed{false};
// Starts at the empty pair, so scoring before SetWeights uses default-constructed weights.
constinit std::atomic<const WeightPair*> currentWeights{&kNoWeights};

const WeightPair& Weights() {
    // Acquire pairs with the release store in SetWeights, so a reader that sees the new pointer
    // also sees the written weights.
    return *currentWeights.load(std::memory_order_acquire);
}

std::mutex sinkMutex;
FundScoring::MarketIndexSink marketIndexSink;

// Rows 21 through 70 of the ranking list feed the market index.
constexpr int kMarketIndexFirstRow = 21;
constexpr int kMarketIndexRowCount = 50;
constexpr int kTopGrade = 32;
constexpr double kGradeStep = 0.05;

} // namespace

ScoringWeights WeightsFromTexts(const std::array<std::string_view, 8>& texts) {
    return WeightsOf(texts);
}
ScoringWeights WeightsFromTexts(const std::array<std::string, 8>& texts) {
    return WeightsOf(texts);
}

PeriodReturns ReturnsFromTexts(const std::array<std::string_view, 7>& texts) {
    return ReturnsOf(texts);
}
PeriodReturns ReturnsFromTexts(const std::array<std::string, 7>& texts) {
    return ReturnsOf(texts);
}

// Already-numeric returns get the same float narrowing as text returns, so both paths score alike.
PeriodReturns ReturnsFromNumbers(const std::array<double, 7>& numbers) {
    PeriodReturns returns{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        returns[i] = ToSinglePrecision(numbers[i]);
    }
    return returns;
}

namespace FundScoring {

ScoreSteps ScoreRunningSums(const PeriodReturns& returns, const ScoringWeights& weights) {
    ScoreSteps steps;
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < returns.size(); ++i) {
        // The partial sum goes through TruncToInt32 after every term, so the result can differ
        // from converting the exact total once.
        sum = TruncToInt32(static_cast<double>(sum) + static_cast<double>(returns[i]) * weights[i]);
        steps.runningSums[i] = sum;
    }
    steps.result = TruncToInt32(static_cast<double>(sum) * weights[7]);
    return steps;
}

AmplitudeSteps AmplitudeRunningSums(const PeriodReturns& returns, const ScoringWeights& weights) {
    AmplitudeSteps steps;
    std::int32_t sum = 0;
    // Six differences between neighbouring periods' weighted absolute returns: |r0|·w0 = 3 and
    // |r1|·w1 = 5 give 2.
    for (std::size_t i = 0; i + 1 < returns.size(); ++i) {
        const double here = std::fabs(static_cast<double>(returns[i])) * weights[i];
        const double next = std::fabs(static_cast<double>(returns[i + 1])) * weights[i + 1];
        steps.differences[i] = std::fabs(here - next);
        sum = TruncToInt32(static_cast<double>(sum) + steps.differences[i]);
        steps.runningSums[i] = sum;
    }
    steps.result = TruncToInt32(static_cast<double>(sum) * weights[7]);
    return steps;
}

// The ranking's own figures are these steps' results, so an explanation
// built from the steps always adds up to what the list shows.
std::int32_t Score(const PeriodReturns& returns, const ScoringWeights& weights) {
    return ScoreRunningSums(returns, weights).result;
}

std::int32_t Amplitude(const PeriodReturns& returns, const ScoringWeights& weights) {
    return AmplitudeRunningSums(returns, weights).result;
}

std::int32_t Score(const PeriodReturns& returns) {
    return Score(returns, Weights().score);
}

std::int32_t Amplitude(const PeriodReturns& returns) {
    return Amplitude(returns, Weights().amplitude);
}

std::int32_t Composite(std::int32_t score, std::int32_t amplitude) {
    // Done in double and passed back through TruncToInt32 rather than subtracted as int32.
    return TruncToInt32(static_cast<double>(score) - static_cast<double>(amplitude));
}

int GradeNumber(std::int32_t a, std::int32_t b) {
    const double amplitude = b;
    const double difference = static_cast<double>(a) - amplitude;
    // When AtLeast finds the amplitude at or above the difference, the top grade returns before
    // any division.
    if (AtLeast(amplitude, difference)) {
        return kTopGrade;
    }
    // Example: a = 100, b = 10 give difference 90 and ratio 0.111, which is not under 0.10 at n =
    // 2 but is under 0.15 at n = 3, so the grade is 3.
    const double ratio = amplitude / difference;
    for (int n = 1; n < kTopGrade; ++n) {
        if (LessThan(ratio, kGradeStep * n)) {
            return n;
        }
    }
    return kTopGrade;
}

std::string Grade(std::int32_t a, std::int32_t b) {
    return std::to_string(GradeNumber(a, b));
}

Rating Rate(const PeriodReturns& returns, const ScoringWeights& scoreWeights,
            const ScoringWeights& amplitudeWeights) {
    Rating rating;
    rating.score = Score(returns, scoreWeights);
    rating.amplitude = Amplitude(returns, amplitudeWeights);
    rating.composite = Composite(rating.score, rating.amplitude);
    // The grade is given the composite, so its difference is score minus twice the amplitude.
    rating.grade = GradeNumber(rating.composite, rating.amplitude);
    return rating;
}

bool SetWeights(const ScoringWeights& scoreWeights, const ScoringWeights& amplitudeWeights) {
    // Only the first call wins; later calls return false and leave the published weights as they
    // are.
    if (weightsClaimed.exchange(true)) {
        return false;
    }
    setWeights = WeightPair{scoreWeights, amplitudeWeights};
    currentWeights.store(&setWeights, std::memory_order_release);
    return true;
}

bool WeightsAreSet() {
    // True once the pointer has moved off the empty pair.
    return &Weights() == &setWeights;
}

const ScoringWeights& ScoreWeights() {
    return Weights().score;
}

const ScoringWeights& AmplitudeWeights() {
    return Weights().amplitude;
}

double MarketIndex(const FundList& rankingList) {
    const int column = FundListColumns::Instance().composite;
    std::int32_t sum = 0;
    for (int k = 0; k < kMarketIndexRowCount; ++k) {
        // Cells are read as whole numbers by WholeNumberOf, and the sum is divided by the fixed 50
        // whatever the cells hold.
        const auto value = WholeNumberOf(rankingList.cell(kMarketIndexFirstRow + k, column));
        sum = TruncToInt32(static_cast<double>(sum) + static_cast<double>(value));
    }
    return static_cast<double>(sum) / kMarketIndexRowCount;
}

void SetMarketIndexSink(MarketIndexSink sink) {
    // The lock keeps a swap from racing the copy in UpdateMarketIndex.
    const std::lock_guard lock(sinkMutex);
    marketIndexSink = std::move(sink);
}

double UpdateMarketIndex(const FundList& rankingList) {
    const double index = MarketIndex(rankingList);
    MarketIndexSink sink;
    {
        const std::lock_guard lock(sinkMutex);
        // The sink is copied under the lock and called after it is released, so a sink that calls
        // SetMarketIndexSink does not deadlock and a slow sink does not block setters.
        sink = marketIndexSink;
    }
    if (sink) {
        // The sink receives the index as FormatNumber's text; the caller gets the double.
        sink(FormatNumber(index));
    }
    return index;
}

} // namespace FundScoring

} // namespace fs
