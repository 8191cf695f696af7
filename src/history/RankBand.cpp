/*
 * Measures how steady a fund's rank is under small changes to the weights. Weight vectors are
 * drawn from a SplitMix64 stream whose seed BandSeed derives from the day string by FNV-1a, so a
 * day always draws the same vectors. Every draw re-ranks the whole market through RankWith, and
 * the sorted ranks give the best, median and worst place. All draws are made in order before
 * ranking, which is then split between the calling thread and one helper, so the result does not
 * depend on thread timing.
 */
#include "history/RankBand.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace fs {

namespace {

// SplitMix64: small, and the same on every compiler and library (the
// standard distributions are not).
std::uint64_t NextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double UnitRandom(std::uint64_t& state) {
    // The top 53 bits times 2^-53 give a value in [0, 1), each exactly representable as a double.
    return static_cast<double>(NextRandom(state) >> 11) * 0x1.0p-53;
}

struct WeightDraw {
    ScoringWeights score;
    ScoringWeights amplitude;
};

ScoringWeights Moved(const ScoringWeights& weights, double spread, std::uint64_t& state) {
    ScoringWeights moved = weights;
    for (double& value : moved.values) {
        // Each weight gets its own factor 1 + spread·(2u − 1): with spread 0.10 and u = 0.75 the
        // factor is 1.05.
        value *= 1.0 + spread * (2.0 * UnitRandom(state) - 1.0);
    }
    return moved;
}

} // namespace

std::uint64_t BandSeed(std::string_view day) {
    std::uint64_t hash = 0xCBF29CE484222325ULL; // FNV-1a
    for (const char c : day) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

int RankWith(const std::vector<PeriodReturns>& market, std::size_t fund, const ScoringWeights& scoreWeights,
             const ScoringWeights& amplitudeWeights) {
    // Each call recomputes every fund's composite, so one rank costs a pass over the whole market.
    const auto compositeOf = [&](std::size_t k) {
        return FundScoring::Composite(FundScoring::Score(market[k], scoreWeights),
                                      FundScoring::Amplitude(market[k], amplitudeWeights));
    };
    const std::int32_t own = compositeOf(fund);
    int rank = 1;
    for (std::size_t k = 0; k < market.size(); ++k) {
        if (k == fund) {
            continue;
        }
        const std::int32_t other = compositeOf(k);
        // An equal composite ranks ahead only when its fund sits earlier in the market, which
        // reproduces the table's tie order.
        if (other > own || (other == own && k < fund)) {
            ++rank;
        }
    }
    return rank;
}

RankBand ComputeRankBand(const std::vector<PeriodReturns>& market, std::size_t fund,
                         const ScoringWeights& scoreWeights, const ScoringWeights& amplitudeWeights,
                         std::uint64_t seed, double spread, int draws, const std::atomic<bool>* stop) {
    RankBand band;
    if (fund >= market.size() || draws <= 0) {
        return band;
    }
    // Drawn up front, in order, so the band does not depend on threads.
    std::vector<WeightDraw> weightDraws;
    weightDraws.reserve(static_cast<std::size_t>(draws));
    std::uint64_t state = seed;
    for (int k = 0; k < draws; ++k) {
        WeightDraw draw;
        // Score weights, then amplitude weights, draw after draw: this fixed order ties each
        // vector to the seed.
        draw.score = Moved(scoreWeights, spread, state);
        draw.amplitude = Moved(amplitudeWeights, spread, state);
        weightDraws.push_back(draw);
    }
    std::vector<int> ranks(weightDraws.size());
    const auto stopped = [stop] { return stop != nullptr && stop->load(); };
    const auto rankRange = [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last && !stopped(); ++k) {
            ranks[k] = RankWith(market, fund, weightDraws[k].score, weightDraws[k].amplitude);
        }
    };
    const std::size_t half = weightDraws.size() / 2;
    std::thread helper;
    try {
        // The helper ranks the second half while this thread ranks the first.
        helper = std::thread(rankRange, half, weightDraws.size());
    } catch (const std::system_error&) {
        // This thread then ranks the second half before the first.
        rankRange(half, weightDraws.size()); // no second thread: this one does all
    }
    rankRange(0, half);
    if (helper.joinable()) {
        helper.join();
    }
    // A stop leaves some ranks unfilled, so the band is returned empty rather than from partial
    // ranks.
    if (stopped()) {
        return band;
    }
    std::sort(ranks.begin(), ranks.end());
    band.best = ranks.front();
    band.worst = ranks.back();
    // For an even count this takes the lower middle: 200 draws give index 99.
    band.median = ranks[(ranks.size() - 1) / 2];
    band.draws = draws;
    return band;
}

} // namespace fs
