#include "toolkit/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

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

// The table's numbers are written as printf's "%.15g" writes them; the
// short decimals fund tables are made of take a path of their own, so
// both it and the general one are held against printf.
TEST(NumberTextTest, FormatNumberWritesWhatPrintfWrites) {
    const auto printf15 = [](double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.15g", value);
        return std::string(text);
    };
    // Sums that miss their decimal, halves, the ends of the short path's
    // range and far beyond it.
    std::vector<double> values = {0.1 + 0.2,
                                  1.005,
                                  2.675,
                                  0.5,
                                  -0.5,
                                  -123.45,
                                  100,
                                  0.3,
                                  123456.789012,
                                  1e-4,
                                  0.0001234,
                                  9.99999e-5,
                                  1e15,
                                  999999999999999.0,
                                  99999999999999.9,
                                  1e21,
                                  1e300,
                                  5e-324};
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<std::int64_t> digits(-9999999999, 9999999999);
    std::uniform_real_distribution<double> anything(-1e6, 1e6);
    for (int k = 0; k < 200000; ++k) {
        const double decimals[] = {1, 10, 100, 1000, 10000, 1e5, 1e6, 1e7, 1e9};
        values.push_back(static_cast<double>(digits(random)) / decimals[k % 9]);
        values.push_back(anything(random));
    }
    for (const double value : values) {
        const std::string expected = value == 0 ? "0" : printf15(value);
        ASSERT_EQ(FormatNumber(value), expected) << printf15(value);
    }
}

// Short decimals (every return of a fund list) are read without the general
// conversion: the value must be strtod's to the last bit, and anything
// longer or otherwise written must still go the general way.
TEST(NumberTextTest, NumberOfReadsWhatStrtodReads) {
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "0.0",
                                      "-0.00",
                                      "12.34",
                                      "-3.5",
                                      "0.1",
                                      "2.675",
                                      "1.005",
                                      "123456789012345",
                                      "1234567890123456",
                                      "0.123456789012345",
                                      "99999999999999.9",
                                      "1.",
                                      ".5",
                                      "+2.5",
                                      "1e3",
                                      "1.5E-2",
                                      "12.34.5",
                                      " \t7.25",
                                      "4.5%",
                                      "--1",
                                      "-",
                                      "abc",
                                      "007.10",
                                      "3.14159265358979323846"};
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<std::int64_t> digits(-999999999999999, 999999999999999);
    std::uniform_int_distribution<int> point(0, 15);
    for (int k = 0; k < 200000; ++k) {
        std::string text = std::to_string(digits(random) >> (k % 40));
        const int decimals = point(random);
        const std::size_t sign = text.front() == '-' ? 1 : 0;
        if (static_cast<int>(text.size() - sign) > decimals) {
            text.insert(text.size() - static_cast<std::size_t>(decimals), decimals > 0 ? "." : "");
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        std::string plain = text;
        while (!plain.empty() && (plain.front() == ' ' || plain.front() == '\t')) {
            plain.erase(0, 1);
        }
        const double expected = std::strtod(plain.c_str(), nullptr);
        const double value = NumberOf(text);
        ASSERT_EQ(std::signbit(value), std::signbit(expected)) << text;
        ASSERT_EQ(value, expected) << text;
    }
}

} // namespace
} // namespace fs
