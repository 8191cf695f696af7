/*
 * Tests the alert rules file and the parsers for typed rule values. SaveRules writes a list of
 * rules and LoadRules reads it back as a LoadedRules, which carries the rules, a damaged flag and
 * a movedTo path. A missing file gives the three default rules. A damaged file also gives the
 * defaults, and the original is moved aside, with DamagedNotice naming where it went. MinuteOfText
 * and ThresholdOfText turn a typed time or threshold into a value, or nullopt when the text is
 * rejected.
 */
#include "alerts/AlertRulesFile.h"

#include "platform/DataDirectory.h"
#include "platform/IniFile.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace fs::alerts {
namespace {

// Builds one rule of each of the six kinds. The holdings rule is a copy of the estimate rule with
// its code cleared and holdings set. It is also disabled, so the round trip of the enabled flag is
// checked with false as well as true.
std::vector<Rule> SomeRules() {
    Rule estimate;
    estimate.kind = RuleKind::Estimate;
    estimate.code = "000001";
    estimate.above = 2;
    estimate.below = 3.5;
    // 14 * 60 + 50 = 890 minutes after midnight, which is 14:50.
    estimate.minuteOfDay = 14 * 60 + 50;
    Rule holdings = estimate;
    holdings.code.clear();
    holdings.holdings = true;
    holdings.enabled = false;
    Rule portfolio;
    portfolio.kind = RuleKind::Portfolio;
    portfolio.above = 1;
    portfolio.below = 1;
    Rule top;
    top.kind = RuleKind::TopN;
    top.topN = 20;
    Rule rank;
    rank.kind = RuleKind::Rank;
    rank.rankMove = 300;
    Rule signal;
    signal.kind = RuleKind::Signal;
    return {estimate, holdings, portfolio, top, rank, signal};
}

TEST(AlertRulesFile, KeepsEveryKindThroughAWriteAndARead) {
    test::TempDir home;
    const std::string path = home.file("alerts.ini");
    const std::vector<Rule> rules = SomeRules();
    // The escaped bytes below are matched byte for byte against the raw file, so this check
    // depends on the encoding SaveRules writes.
    ASSERT_TRUE(SaveRules(rules, path));
    // GBK on disk, like the program's other files.
    EXPECT_NE(home.read("alerts.ini").find("\xc0\xe0\xd0\xcd=\xbd\xf1\xc8\xd5\xb9\xc0\xcb\xe3"),
              std::string::npos);

    const LoadedRules loaded = LoadRules(path);
    EXPECT_FALSE(loaded.damaged);
    ASSERT_EQ(loaded.rules.size(), rules.size());
    for (std::size_t k = 0; k < rules.size(); ++k) {
        // Rules are compared through RuleKey plus the enabled flag, so RuleKey must cover every
        // field that SaveRules writes.
        EXPECT_EQ(RuleKey(loaded.rules[k]), RuleKey(rules[k])) << k;
        EXPECT_EQ(loaded.rules[k].enabled, rules[k].enabled) << k;
    }
    // No rules at all is a choice, not damage.
    ASSERT_TRUE(SaveRules({}, path));
    // Loading twice checks that an empty saved list is read back as empty and not replaced by the
    // defaults.
    EXPECT_TRUE(LoadRules(path).rules.empty());
    EXPECT_FALSE(LoadRules(path).damaged);
}

TEST(AlertRulesFile, AMissingFileStartsWithTheDefaults) {
    test::TempDir home;
    const LoadedRules loaded = LoadRules(home.file("alerts.ini"));
    EXPECT_FALSE(loaded.damaged);
    // The defaults are three rules: TopN with topN 50 first, and a rank rule with rankMove 500
    // third. The command test's first listing shows the same three.
    ASSERT_EQ(loaded.rules.size(), 3u);
    EXPECT_EQ(loaded.rules[0].kind, RuleKind::TopN);
    EXPECT_EQ(loaded.rules[0].topN, 50);
    EXPECT_EQ(loaded.rules[2].rankMove, 500);
}

TEST(AlertRulesFile, ADamagedFileIsMovedAsideAndTheDefaultsStart) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not an ini file", std::string("\x00\x01\x02garbage", 10)},
        {"count missing", "[提醒1]\r\n类型=均线信号\r\n启用=1\r\n"},
        {"unknown kind", "[提醒]\r\n数量=1\r\n[提醒1]\r\n类型=天气\r\n启用=1\r\n"},
        {"bad time",
         "[提醒]\r\n数量=1\r\n[提醒1]\r\n类型=持仓盈亏\r\n启用=1\r\n上涨=1\r\n下跌=1\r\n时间=25:00\r\n"},
        {"bad code",
         "[提醒]\r\n数量=1\r\n[提醒1]\r\n类型=今日估算\r\n启用=1\r\n基金代码=12ab\r\n全部持仓=0\r\n"
         "上涨=1\r\n下跌=1\r\n时间=14:30\r\n"},
        {"fewer sections than counted", "[提醒]\r\n数量=2\r\n[提醒1]\r\n类型=均线信号\r\n启用=1\r\n"},
    };
    // Each case gets its own TempDir, so a file moved aside by one case cannot show up in the
    // next.
    for (const auto& c : cases) {
        test::TempDir home;
        home.write("alerts.ini", c.text);
        const LoadedRules loaded = LoadRules(home.file("alerts.ini"));
        EXPECT_TRUE(loaded.damaged) << c.name;
        EXPECT_EQ(loaded.rules.size(), 3u) << c.name;
        ASSERT_FALSE(loaded.movedTo.empty()) << c.name;
        // The damaged file is kept as it was; the defaults took its place.
        EXPECT_EQ(home.read(QDir(QString::fromStdString(loaded.movedTo)).dirName().toStdString()), c.text)
            << c.name;
        // A second load is clean because the defaults were written in place of the damaged file.
        EXPECT_FALSE(LoadRules(home.file("alerts.ini")).damaged) << c.name;
        EXPECT_NE(DamagedNotice(loaded).find(loaded.movedTo), std::string::npos) << c.name;
    }
}

TEST(AlertRuleTexts, TimesAndThresholdsAsTyped) {
    const struct {
        const char* text;
        std::optional<int> minute;
    } times[] = {{"14:30", 870},         {"9:05", 545},           {"00:00", 0},
                 {"23:59", 1439},        {"24:00", std::nullopt}, {"14:60", std::nullopt},
                 {"1430", std::nullopt}, {"14:3", std::nullopt},  {"", std::nullopt}};
    // Accepted times have a one- or two-digit hour from 0 to 23, a colon, then exactly two minute
    // digits from 00 to 59. For example, 9:05 gives 9 * 60 + 5 = 545. A missing colon, a one-digit
    // minute, 24:00 or an empty text give nullopt.
    for (const auto& c : times) {
        EXPECT_EQ(MinuteOfText(c.text), c.minute) << c.text;
    }
    const struct {
        const char* text;
        std::optional<double> threshold;
    } thresholds[] = {{"2", 2.0},          {"-3", 3.0},           {"+1.5", 1.5},      {"2%", 2.0},
                      {"0", 0.0},          {"abc", std::nullopt}, {"", std::nullopt}, {"1e999", std::nullopt},
                      {"2 ", std::nullopt}};
    // The sign is dropped, so -3 gives 3, and one trailing % is allowed. Text that overflows a
    // double (1e999), has trailing whitespace or is empty is rejected.
    for (const auto& c : thresholds) {
        EXPECT_EQ(ThresholdOfText(c.text), c.threshold) << c.text;
    }
}

} // namespace
} // namespace fs::alerts
