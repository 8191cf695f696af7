/*
 * Checks the holding formulas against fixed figures: pricing a holding from shares, price, net
 * value and fee percentage, guessing a profit from a market value, breaking a value back into
 * shares and price, choosing price places and formatting figures. Each expected value is text, so
 * FigureText's rounding decides equality, and empty text stands for no figure.
 */
#include "portfolio/HoldingFormulas.h"

#include "toolkit/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace fs::portfolio {
namespace {

TEST(HoldingFormulasTest, PricesAHoldingFromSharesAndPrice) {
    const struct {
        double shares, price, netValue, fee;
        const char *marketValue, *cost, *profit, *returnRate;
    } cases[] = {
        // 1000 shares bought at 1.5 with a fee of 0.15 %, now worth 1.6 each.
        {1000, 1.5, 1.6, 0.15, "1600", "1502.25", "97.75", "6.51"},
        {500, 2, 2, 0.15, "1000", "1001.5", "-1.5", "-0.15"},
        {1000, 1.5, 1.6, 0, "1600", "1500", "100", "6.67"},
        // Nothing paid: no return rate rather than a division by zero.
        {0, 1.5, 1.6, 0.15, "0", "0", "0", ""},
        {1000, 0, 1.6, 0.15, "1600", "0", "1600", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shares << " at " << c.price);
        // First case: value 1000 × 1.6 = 1600, cost 1000 × 1.5 × 1.0015 = 1502.25, profit 97.75,
        // and 97.75 / 1502.25 = 6.507 % shows as 6.51.
        const HoldingFigures figures = FiguresFromShares(c.shares, c.price, c.netValue, c.fee);
        EXPECT_EQ(FigureText(figures.marketValue, 2), c.marketValue);
        EXPECT_EQ(FigureText(figures.cost, 2), c.cost);
        EXPECT_EQ(FigureText(figures.profit, 2), c.profit);
        EXPECT_EQ(FigureText(figures.returnRate, 2), c.returnRate);
    }
    // 20 is 1000 shares × 1.6 × 1.25 / 100.
    EXPECT_EQ(FigureText(YesterdayGain(1.25, 1.6, 1000), 2), "20");
}

TEST(HoldingFormulasTest, QuickFillReadsTheProfitFromTheTrailingDigits) {
    const struct {
        const char* marketValue;
        std::optional<double> profit;
    } cases[] = {
        {"10523.45", 523.45}, // 10000 bought
        {"9800", -200},       // 10000 bought, nearer than 9000
        {"9400", 400},        // 9000 bought
        {"15", 5},            // halfway between 10 and 20 counts as the lower amount
        {"10", 0},
        {"123456", 23456},
        // Below 10 there is no round amount to find; the loop would never end.
        {"9.99", std::nullopt},
        {"0", std::nullopt},
        {"-500", std::nullopt},
        {"", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marketValue);
        const std::optional<double> profit = QuickFillProfit(c.marketValue);
        // ASSERT rather than EXPECT, since a mismatch would dereference an empty optional below.
        ASSERT_EQ(profit.has_value(), c.profit.has_value());
        if (profit) {
            // Both sides go through 8 decimals, so the floating error in 10523.45 − 10000 cannot
            // fail the match.
            EXPECT_EQ(FigureText(*profit, 8), FigureText(*c.profit, 8));
        }
    }
}

TEST(HoldingFormulasTest, BreaksAMarketValueDownIntoSharesAndPrice) {
    const struct {
        double marketValue, profit, netValue;
        const char *shares, *price, *returnRate;
    } cases[] = {
        // The price is worked out from 6577.156 × 1.6 = 10523.4496, to 7 places.
        {10523.45, 523.45, 1.6, "6577.156", "1.5181333", "5.23"},
        {9800, -200, 1.6, "6125", "1.6302041", "-2"},
        {15.37, 0.37, 1.6, "9.606", "1.5591", "2.47"},
        // A fund without a net value has no shares to speak of.
        {1000, 100, 0, "", "", "11.11"},
        {0, 0, 1.6, "0", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marketValue);
        // Shares are value over net value (10523.45 / 1.6 = 6577.15625), and the return rate is
        // profit over value less profit: 523.45 / 10000 = 5.23, 100 / 900 = 11.11.
        const ValueBreakdown breakdown = BreakDownValue(c.marketValue, c.profit, c.netValue, 0.15);
        EXPECT_EQ(FigureText(breakdown.shares, 3), c.shares);
        // The expected prices carry the places PricePlaces gives for the shares: 7 for 6577.156
        // and 6125, 4 for 9.606.
        EXPECT_EQ(FormatNumber(breakdown.price), c.price);
        EXPECT_EQ(FigureText(breakdown.returnRate, 2), c.returnRate);
    }
}

TEST(HoldingFormulasTest, PriceCarriesAPlaceForEveryDigitOfTheShares) {
    const struct {
        double shares;
        int places;
    } cases[] = {{0, 4}, {9.999, 4}, {10, 5}, {6577.156, 7}, {1234567.891, 10}, {-50, 5}};
    for (const auto& c : cases) {
        // The cases fit three places plus one per integer digit of the absolute shares, at least
        // four: -50 has two digits, so 5.
        EXPECT_EQ(PricePlaces(c.shares), c.places) << c.shares;
    }
}

TEST(HoldingFormulasTest, FigureTextRoundsHalvesAwayFromZeroAndShowsNoNegativeZero) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {97.7466199298949, 2, "97.75"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {-0.001, 2, "0"},
        {6577.15625, 3, "6577.156"},
        {std::numeric_limits<double>::quiet_NaN(), 2, ""},
        {std::numeric_limits<double>::infinity(), 2, ""},
    };
    for (const auto& c : cases) {
        // NaN and infinity give empty text, and -0.001 prints as 0 rather than -0.
        EXPECT_EQ(FigureText(c.value, c.decimals), c.text) << c.value;
    }
}

} // namespace
} // namespace fs::portfolio
