/*
 * Tests ArchiveAlerts, which compares two archived days of ranked funds and yields Alerts for
 * TopN, Signal and Rank rules. Day builds a synthetic ranking with chosen funds placed at chosen
 * ranks. Pair joins the earlier day and today with fixed dates, which the alert texts quote back.
 * Only funds in kFollowed are told, except that any fund entering the top 10 is told under a TopN
 * rule. A missing earlier day, or a timed rule, yields nothing.
 */
#include "alerts/ArchiveRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fs::alerts {
namespace {

// A day of `count` funds ranked in code order "F1001", "F1002", … with the
// given funds moved to the given ranks (the others shift down).
struct Placed {
    std::string code;
    int rank;
    // All four ratios default to 1.2, above 1, so a placed fund crosses no signal line unless a
    // case says so.
    std::array<double, 4> ratios{1.2, 1.2, 1.2, 1.2};
};

// Fills ranks 1 to count. A rank named in placed takes that fund's code and ratios, and when two
// placed funds share a rank the later one wins. Every other rank gets the next filler code in
// order, so Day(3, {{"X", 2}}) gives F1001, X, F1002. A placed fund whose rank is past count is
// left out, so an empty list means the fund is absent that day.
std::vector<ArchivedFund> Day(int count, const std::vector<Placed>& placed) {
    std::vector<ArchivedFund> funds;
    int filler = 0;
    for (int rank = 1; rank <= count; ++rank) {
        ArchivedFund fund;
        fund.rank = rank;
        fund.ratios = {1.2, 1.2, 1.2, 1.2};
        bool found = false;
        for (const Placed& p : placed) {
            if (p.rank == rank) {
                fund.code = p.code;
                fund.ratios = p.ratios;
                found = true;
            }
        }
        if (!found) {
            fund.code = "F" + std::to_string(1000 + ++filler);
        }
        funds.push_back(fund);
    }
    return funds;
}

ArchivedPair Pair(std::vector<ArchivedFund> previous, std::vector<ArchivedFund> today) {
    // The earlier day comes first and today second.
    return {"2026-12-10", std::move(previous), "2026-12-11", std::move(today)};
}

Rule Of(RuleKind kind) {
    Rule rule;
    rule.kind = kind;
    return rule;
}

std::vector<std::string> Codes(const std::vector<Alert>& alerts) {
    std::vector<std::string> codes;
    for (const Alert& alert : alerts) {
        codes.push_back(alert.code);
    }
    return codes;
}

const std::set<std::string> kFollowed = {"000001", "000002"};
// NaN stands for a ratio that has no value.
const double kNone = std::nan("");

// With the default N of 50, the boundary is inclusive: a move from 40 to 50 stays inside and says
// nothing. A fund that enters the top 10 from outside the top 50 gets one alert, the top 10 one.
// Moving a placed fund shifts fillers between its two ranks by one, which can make fillers cross a
// boundary too.
TEST(TopNRule, FollowedFundsEnteringOrLeavingAndAnyFundEnteringTheTop10) {
    Rule rule = Of(RuleKind::TopN);
    const struct {
        const char* name;
        std::vector<Placed> previous;
        std::vector<Placed> today;
        std::vector<std::string> codes;
        const char* firstText;
    } cases[] = {
        {"followed fund enters the top 50",
         {{"000001", 73}},
         {{"000001", 12}},
         {"000001"},
         "进入前50：第12名（2026-12-10 第73名）"},
        {"followed fund leaves the top 50",
         {{"000001", 40}},
         {{"000001", 61}},
         {"000001"},
         "退出前50：第61名（2026-12-10 第40名）"},
        {"followed fund falls out of the archive",
         {{"000001", 40}},
         {},
         {"000001"},
         "退出前50：不在存档中（存档至第100名）（2026-12-10 第40名）"},
        {"followed fund moves inside the top 50", {{"000001", 40}}, {{"000001", 5 + 45}}, {}, ""},
        {"unfollowed fund moves in and out of the top 50", {{"999999", 80}}, {{"999999", 30}}, {}, ""},
        {"unfollowed fund enters the top 10",
         {{"999999", 80}},
         {{"999999", 3}},
         {"999999"},
         "进入前10：第3名（2026-12-10 第80名）"},
        {"followed fund entering the top 10 is told once",
         {{"000002", 70}},
         {{"000002", 9}},
         {"000002"},
         "进入前10：第9名（2026-12-10 第70名）"},
    };
    for (const auto& c : cases) {
        const std::vector<Alert> alerts = ArchiveAlerts(rule, Pair(Day(100, c.previous), Day(100, c.today)),
                                                        kFollowed, {{"000001", "华夏成长"}});
        const std::vector<std::string> codes = Codes(alerts);
        // Fillers shift when a placed fund moves; only placed funds count here.
        std::vector<std::string> placed;
        for (const std::string& code : codes) {
            // Filler codes start with F and followed codes do not, so this keeps only the placed
            // funds.
            if (code[0] != 'F') {
                placed.push_back(code);
            }
        }
        EXPECT_EQ(placed, c.codes) << c.name;
        if (!c.codes.empty()) {
            // Alerts for fillers may come first, so the first alert for the first expected code is
            // found by position before its text and ruleKey are checked.
            const auto first = std::find(codes.begin(), codes.end(), c.codes.front()) - codes.begin();
            EXPECT_EQ(alerts[static_cast<std::size_t>(first)].text, c.firstText) << c.name;
            EXPECT_EQ(alerts[static_cast<std::size_t>(first)].ruleKey, RuleKey(rule)) << c.name;
        }
    }
    // A rule's own N.
    rule.topN = 20;
    // With N set to 20, a move from 25 to 15 is an entry, and the alert takes the fund's name from
    // the names map.
    const auto alerts = ArchiveAlerts(rule, Pair(Day(100, {{"000001", 25}}), Day(100, {{"000001", 15}})),
                                      kFollowed, {{"000001", "华夏成长"}});
    ASSERT_EQ(Codes(alerts), std::vector<std::string>{"000001"});
    EXPECT_EQ(alerts[0].name, "华夏成长");
    EXPECT_EQ(alerts[0].text, "进入前20：第15名（2026-12-10 第25名）");
}

// Each of the four ratios alerts when it crosses 1 in either direction, and a value of exactly 1
// counts as below. Two crossings on one day share one alert, joined by "；", and the ratios are
// printed as given. A NaN on either day gives no alert for that ratio. The unfollowed fund 555555
// is given the same ratios to show it is not told.
TEST(SignalRule, AFollowedFundsRatioCrossingOne) {
    const Rule rule = Of(RuleKind::Signal);
    const struct {
        const char* name;
        std::array<double, 4> before;
        std::array<double, 4> after;
        const char* text; // empty: no alert
    } cases[] = {
        {"month line broken",
         {1.052, 1.2, 1.2, 1.2},
         {0.981, 1.2, 1.2, 1.2},
         "破月线 跌破 1（1.052 → 0.981）"},
        {"quarter line regained", {1.2, 0.9, 1.2, 1.2}, {1.2, 1.1, 1.2, 1.2}, "破季线 站上 1（0.9 → 1.1）"},
        {"exactly 1 counts as broken",
         {1.2, 1.2, 1.001, 1.2},
         {1.2, 1.2, 1, 1.2},
         "破半年线 跌破 1（1.001 → 1）"},
        {"two lines at once",
         {1.2, 1.2, 1.2, 1.1},
         {0.5, 1.2, 1.2, 0.9},
         "破月线 跌破 1（1.2 → 0.5）；破年线 跌破 1（1.1 → 0.9）"},
        {"moves on the same side", {1.5, 1.2, 1.2, 1.2}, {1.01, 1.2, 1.2, 1.2}, ""},
        {"a ratio without a value says nothing", {1.2, kNone, 1.2, 1.2}, {1.2, 0.5, 1.2, 1.2}, ""},
        {"nor does losing its value", {0.8, 1.2, 1.2, 1.2}, {kNone, 1.2, 1.2, 1.2}, ""},
    };
    for (const auto& c : cases) {
        const auto alerts = ArchiveAlerts(rule,
                                          Pair(Day(30, {{"000001", 5, c.before}, {"555555", 6, c.before}}),
                                               Day(30, {{"000001", 7, c.after}, {"555555", 8, c.after}})),
                                          kFollowed, {});
        if (std::string(c.text).empty()) {
            EXPECT_TRUE(alerts.empty()) << c.name;
            continue;
        }
        // The unfollowed fund crossed too, and is not told.
        ASSERT_EQ(Codes(alerts), std::vector<std::string>{"000001"}) << c.name;
        EXPECT_EQ(alerts[0].text, c.text) << c.name;
    }
}

// A move must be strictly more than K. When a fund at rank 400 drops out of a 1000-fund archive,
// its drop is at least 1000 − 400 = 600 and is told as more than 600. From rank 600 only more than
// 400 is known, which does not exceed K = 500, so nothing is said.
TEST(RankRule, AFollowedFundMovingByMoreThanK) {
    Rule rule = Of(RuleKind::Rank);
    rule.rankMove = 500;
    const struct {
        const char* name;
        std::vector<Placed> previous;
        std::vector<Placed> today;
        const char* text;
    } cases[] = {
        {"fell by 501", {{"000001", 100}}, {{"000001", 601}}, "下降 501 名：第601名（2026-12-10 第100名）"},
        {"rose by 600", {{"000001", 700}}, {{"000001", 100}}, "上升 600 名：第100名（2026-12-10 第700名）"},
        {"exactly K is not more than K", {{"000001", 100}}, {{"000001", 600}}, ""},
        {"fell out of an archive of 1000 from 400",
         {{"000001", 400}},
         {},
         "下降超过 600 名：不在存档中（存档至第1000名）（2026-12-10 第400名）"},
        {"fell out of the archive from 600: too little is known", {{"000001", 600}}, {}, ""},
        {"unfollowed funds are not told", {{"777777", 100}}, {{"777777", 900}}, ""},
    };
    for (const auto& c : cases) {
        const auto alerts =
            ArchiveAlerts(rule, Pair(Day(1000, c.previous), Day(1000, c.today)), kFollowed, {});
        if (std::string(c.text).empty()) {
            EXPECT_TRUE(alerts.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(alerts.size(), 1u) << c.name;
        EXPECT_EQ(alerts[0].text, c.text) << c.name;
    }
}

TEST(ArchiveRules, NothingWithoutTheDayBeforeOrForTimedRules) {
    const auto today = Day(100, {{"000001", 1}});
    // An empty earlier day gives nothing, and so does an estimate rule, even with both days
    // present.
    EXPECT_TRUE(ArchiveAlerts(Of(RuleKind::TopN), Pair({}, today), kFollowed, {}).empty());
    EXPECT_TRUE(ArchiveAlerts(Of(RuleKind::Estimate), Pair(Day(100, {}), today), kFollowed, {}).empty());
}

} // namespace
} // namespace fs::alerts
