#include "toolkit/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fs {
namespace {

// The scoring's every sum passes through this cut: toward zero inside the
// 32-bit range, clamped at its ends, NaN as 0.
TEST(NumberTextTest, TruncToInt32CutsTowardZeroAndClamps) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const struct {
        double value;
        std::int32_t cut;
    } cases[] = {
        {0.0, 0},
        {-0.9, 0},
        {0.9, 0},
        {123.99, 123},
        {-123.99, -123},
        {2147483646.9, 2147483646},
        {2147483647.0, kMax},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {1e300, kMax},
        {std::numeric_limits<double>::infinity(), kMax},
        {-2147483647.9, -2147483647},
        {-2147483648.0, kMin},
        {-2147483648.9, kMin},
        {-2147483649.0, kMin},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TruncToInt32(c.value), c.cut) << c.value;
    }
}

} // namespace
} // namespace fs
