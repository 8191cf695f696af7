/*
 * Tests the rules that fire at a time of day, and the trading calendar that decides when they are
 * due. EstimateAlerts compares each watched fund's estimated change with a rule's thresholds.
 * PortfolioAlerts does the same for the portfolio's rate today. TradingCalendar is read from a
 * holiday list and answers trading-day and last-close questions on Beijing time. DueTimedRules
 * picks the enabled timed rules whose minute has come on a trading day before the close.
 */
#include "alerts/AlertCheck.h"
#include "alerts/EstimateRules.h"
#include "alerts/TradingDays.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace fs::alerts {
namespace {

// Only estimate rules get a fund code. below is given as a positive size, so a below of 3 means a
// fall to -3%.
Rule Timed(RuleKind kind, double above, double below, int minute = kDefaultCheckMinute) {
    Rule rule;
    rule.kind = kind;
    rule.code = kind == RuleKind::Estimate ? "000001" : "";
    rule.above = above;
    rule.below = below;
    rule.minuteOfDay = minute;
    return rule;
}

// Both thresholds are inclusive, and a value short of one by 1e-9 still fires within the program's
// tolerance. A change of nullopt gives no alert. Title joins the kind's label, the code and the
// name.
TEST(EstimateRule, FiresAtOrBeyondEitherThreshold) {
    const Rule rule = Timed(RuleKind::Estimate, 2, 3);
    const struct {
        std::optional<double> change;
        const char* text; // empty: no alert
    } cases[] = {
        {2.0, "今日估算 +2.00%，达到上涨提醒 +2%"},
        {2.0 - 1e-9, "今日估算 +2.00%，达到上涨提醒 +2%"}, // the program's tolerance
        {1.99, ""},
        {-2.99, ""},
        {-3.0, "今日估算 -3.00%，达到下跌提醒 -3%"},
        {-7.5, "今日估算 -7.50%，达到下跌提醒 -3%"},
        {std::nullopt, ""}, // the services gave nothing for it
    };
    for (const auto& c : cases) {
        const auto alerts =
            EstimateAlerts(rule, {"000001"}, {{"000001", c.change}}, {{"000001", "华夏成长"}});
        if (std::string(c.text).empty()) {
            EXPECT_TRUE(alerts.empty()) << c.change.value_or(-999);
            continue;
        }
        ASSERT_EQ(alerts.size(), 1u) << *c.change;
        EXPECT_EQ(alerts[0].text, c.text);
        EXPECT_EQ(alerts[0].name, "华夏成长");
        EXPECT_EQ(alerts[0].Title(), "今日估算 000001 华夏成长");
    }
    // Every holding: each fund on its own.
    Rule holdings = rule;
    holdings.holdings = true;
    const std::vector<std::string> watched = WatchedCodes(holdings, {"000001", "000002", "000003"});
    const auto alerts =
        EstimateAlerts(holdings, watched, {{"000001", 2.5}, {"000002", -4.0}, {"000003", 0.1}}, {});
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1].code, "000002");
}

TEST(PortfolioRule, ThePortfoliosRateTodayAgainstTheThresholds) {
    const Rule rule = Timed(RuleKind::Portfolio, 1.5, 1.5);
    // Portfolio alerts carry an empty code. A rate of 1.49 misses, and nullopt gives nothing.
    EXPECT_EQ(PortfolioAlerts(rule, 1.5).at(0).text, "持仓今收益率 +1.50%，达到上涨提醒 +1.5%");
    EXPECT_EQ(PortfolioAlerts(rule, -2.0).at(0).text, "持仓今收益率 -2.00%，达到下跌提醒 -1.5%");
    EXPECT_EQ(PortfolioAlerts(rule, -2.0).at(0).code, "");
    EXPECT_TRUE(PortfolioAlerts(rule, 1.49).empty());
    EXPECT_TRUE(PortfolioAlerts(rule, std::nullopt).empty());
}

TradingCalendar Calendar() {
    // Lines starting with # are ignored, CRLF endings are accepted, text after a date is ignored,
    // and a line that is not a date is skipped. That leaves 2 holidays.
    return TradingCalendar::FromText("# holidays\n2026-10-01 国庆节\r\n2026-10-02\nnot a date\n");
}

TEST(TradingDays, WeekdaysWithoutHolidaysOnTheBeijingClock) {
    const TradingCalendar calendar = Calendar();
    EXPECT_EQ(calendar.HolidayCount(), 2u);
    EXPECT_TRUE(calendar.IsTradingDay(QDate(2026, 9, 30)));
    EXPECT_FALSE(calendar.IsTradingDay(QDate(2026, 10, 1)));
    EXPECT_FALSE(calendar.IsTradingDay(QDate(2026, 10, 3))); // Saturday
    // Before the close the last close is the previous trading day's.
    EXPECT_EQ(calendar.LastClose(ParseBeijingTime("2026-10-05 14:59")), QDate(2026, 9, 30));
    EXPECT_EQ(calendar.LastClose(ParseBeijingTime("2026-10-05 15:00")), QDate(2026, 10, 5));
    EXPECT_EQ(calendar.LastClose(ParseBeijingTime("2026-10-04 20:00")), QDate(2026, 9, 30));

    // 06:30 UTC is 14:30 in Beijing; 17:00 in New York on Sunday is Monday morning there.
    const BeijingTime fromUtc = BeijingTimeOf(QDateTime(QDate(2026, 12, 14), QTime(6, 30), QTimeZone::utc()));
    EXPECT_EQ(fromUtc.DateTimeText(), "2026-12-14 14:30");
    const BeijingTime fromNewYork =
        BeijingTimeOf(QDateTime(QDate(2026, 12, 13), QTime(17, 0), QTimeZone("America/New_York")));
    EXPECT_EQ(fromNewYork.DateTimeText(), "2026-12-14 06:00");

    // The shipped table knows the exchanges' holidays.
    const TradingCalendar shipped = TradingCalendar::Load();
    // TradingCalendar::Load reads the holiday table that ships with the program.
    EXPECT_GT(shipped.HolidayCount(), 10u);
    EXPECT_FALSE(shipped.IsTradingDay(QDate(2026, 10, 1)));
}

// A rule is due from its own minute until 15:00, and not at 15:00 itself. At 14:29 none is due, at
// 14:30 the early rule is, and at 14:55 both are. The disabled rule and the TopN rule are never
// counted, and holidays and weekends give nothing.
TEST(TimedRules, DueFromTheirTimeUntilTheCloseOnTradingDaysOnly) {
    const TradingCalendar calendar = Calendar();
    Rule early = Timed(RuleKind::Estimate, 1, 1, 14 * 60 + 30);
    Rule late = Timed(RuleKind::Portfolio, 1, 1, 14 * 60 + 50);
    Rule off = early;
    off.enabled = false;
    Rule afterDownload;
    afterDownload.kind = RuleKind::TopN;
    const std::vector<Rule> rules = {early, late, off, afterDownload};
    const struct {
        const char* now;
        std::size_t due;
    } cases[] = {
        {"2026-09-30 14:29", 0}, {"2026-09-30 14:30", 1}, {"2026-09-30 14:55", 2},
        {"2026-09-30 15:00", 0}, // closed: a check missed while asleep is not run now
        {"2026-10-01 14:40", 0}, // holiday
        {"2026-10-03 14:40", 0}, // Saturday
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DueTimedRules(rules, ParseBeijingTime(c.now), calendar).size(), c.due) << c.now;
    }
}

} // namespace
} // namespace fs::alerts
