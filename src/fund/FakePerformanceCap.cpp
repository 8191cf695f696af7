/*
 * Builds the implausible-return cap from the settings boxes and applies it to a fund's seven
 * return texts. CapRule reads limits and replacements into whole numbers once, and Replaced
 * decides per period from whole returns. CapFakePerformance converts the texts, asks the rule,
 * then swaps in the replacement texts.
 */
#include "fund/FakePerformanceCap.h"

#include "toolkit/NumberText.h"

#include <cmath>
#include <limits>

namespace fs {

namespace {

// Indices into the seven periods for the three that step two ties together.
constexpr std::size_t kThreeMonths = 2;
constexpr std::size_t kSixMonths = 3;
constexpr std::size_t kOneYear = 4;

} // namespace

FakePerformanceCap FakePerformanceCap::FormDefaults() {
    FakePerformanceCap cap;
    cap.enabled = true;
    cap.limits = {"20", "50", "70", "120", "180", "250", "450"};
    cap.replacements = {"", "", "25", "30", "50", "100", "150"};
    return cap;
}

std::int64_t WholeNumberOfValue(double value) {
    const double whole = std::trunc(value);
    if (std::isnan(whole)) {
        return 0;
    }
    // The bounds are ±2^63; casting a larger double to int64 would be undefined, so it saturates
    // instead.
    if (whole >= 9.2233720368547758e18) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (whole <= -9.2233720368547758e18) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(whole);
}

CapRule::CapRule(const FakePerformanceCap& cap) {
    for (std::size_t period = 0; period < limits_.size(); ++period) {
        limits_[period] = WholeNumberOf(cap.limits[period]);
        replacementValues_[period] = NumberOf(cap.replacements[period]);
        replacementWholes_[period] = WholeNumberOfValue(replacementValues_[period]);
    }
}

// The array is taken by copy, so step one's substitutions change only this copy.
std::array<bool, 7> CapRule::Replaced(std::array<std::int64_t, 7> whole) const {
    std::array<bool, 7> replaced{};
    for (std::size_t period = 0; period < whole.size(); ++period) {
        // Strictly above: with the default one-year limit 180, a return of 180 stays and 181
        // becomes the replacement 50.
        if (limits_[period] < whole[period]) {
            replaced[period] = true;
            whole[period] = replacementWholes_[period];
        }
    }
    const auto aboveLimit = [&](std::size_t period) { return limits_[period] < whole[period]; };
    if ((whole[kSixMonths] == whole[kOneYear] && aboveLimit(kOneYear)) ||
        (whole[kThreeMonths] == whole[kSixMonths] && aboveLimit(kSixMonths))) {
        for (const std::size_t period : {kThreeMonths, kSixMonths, kOneYear}) {
            replaced[period] = true;
        }
    }
    return replaced;
}

void CapFakePerformance(ReturnTexts& returns, const FakePerformanceCap& cap) {
    std::array<std::int64_t, 7> whole{};
    for (std::size_t period = 0; period < returns.size(); ++period) {
        whole[period] = WholeNumberOf(returns[period]);
    }
    const std::array<bool, 7> replaced = CapRule(cap).Replaced(whole);
    for (std::size_t period = 0; period < returns.size(); ++period) {
        if (replaced[period]) {
            // The replacement text is copied as typed, so an empty box empties the return.
            returns[period] = cap.replacements[period];
        }
    }
}

} // namespace fs
