#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace fs {

// The seven return texts of a fund in the order week, month, three months,
// six months, one year, three years, since inception.
using ReturnTexts = std::array<std::string, 7>;

// The cap on implausible returns (group 分组框9 of the settings page): per
// period a limit box (编辑框_假业绩1 … 7) and a replacement box
// (编辑框_假业绩11 … 77), read as the user left them.
struct FakePerformanceCap {
    bool enabled = true; // 选择框_假业绩 ("是否启动")
    ReturnTexts limits;
    ReturnTexts replacements;

    // The boxes as the form shows them when the program starts.
    static FakePerformanceCap FormDefaults();
};

// The cap's rule. Whole numbers are compared (fractions dropped, empty or
// non-numeric text is 0):
//  1. a return above its limit becomes its replacement (possibly empty);
//  2. then, when six months equals one year and one year is above its limit,
//     or else when three months equals six months and six months is above
//     its limit, three months, six months and one year all become their
//     replacements. Step 2 sees the values step 1 left, so it only fires
//     when a replacement is itself above its limit.
// The boxes are read once per download; funds are then capped by number.
class CapRule {
public:
    explicit CapRule(const FakePerformanceCap& cap);

    // Which returns are replaced, given the whole numbers of the seven.
    std::array<bool, 7> Replaced(std::array<std::int64_t, 7> wholeReturns) const;

    double ReplacementValue(std::size_t period) const { return replacementValues_[period]; }

private:
    std::array<std::int64_t, 7> limits_{};
    std::array<std::int64_t, 7> replacementWholes_{};
    std::array<double, 7> replacementValues_{};
};

// The whole number of a return as WholeNumberOf reads its text, from the
// text's value: cut toward zero, clamped to 64 bits, NaN as 0.
std::int64_t WholeNumberOfValue(double value);

// The rule applied to the texts: a replaced return takes the replacement
// box's text. The caller checks `enabled`.
void CapFakePerformance(ReturnTexts& returns, const FakePerformanceCap& cap);

} // namespace fs
