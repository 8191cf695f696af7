#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The user's alert rules: what to watch and when to speak up.
namespace fs::alerts {

enum class RuleKind {
    Estimate,  // 今日估算: a fund's (or every holding's) estimate today at or beyond a threshold
    Portfolio, // 持仓盈亏: the portfolio's estimated change today (今收益率) at or beyond a threshold
    TopN,      // 进出前N: a followed fund entered or left the top N; any fund entered the top 10
    Signal,    // 均线信号: a followed fund's 破月线 / 破季线 / 破半年线 / 破年线 crossed 1
    Rank,      // 排名变化: a followed fund moved by more than K places
};

inline constexpr int kDefaultTopN = 50;
inline constexpr int kAnyFundTop = 10;
inline constexpr int kDefaultRankMove = 500;
inline constexpr int kDefaultCheckMinute = 14 * 60 + 30; // 14:30 Beijing time
inline constexpr int kCloseMinute = 15 * 60;             // orders after this trade tomorrow
inline constexpr double kDefaultThreshold = 2.0;

struct Rule {
    RuleKind kind = RuleKind::TopN;
    bool enabled = true;
    // 今日估算: one fund, or every holding of 【我的收益】 (the saved funds).
    std::string code;
    bool holdings = false;
    // 今日估算 / 持仓盈亏: fires at or above +above, at or below -below
    // (both kept as magnitudes).
    double above = kDefaultThreshold;
    double below = kDefaultThreshold;
    int minuteOfDay = kDefaultCheckMinute; // Beijing time
    int topN = kDefaultTopN;
    int rankMove = kDefaultRankMove;
};

// 今日估算, 持仓盈亏, 进出前N, 均线信号, 排名变化.
std::string_view KindCaption(RuleKind kind);
std::optional<RuleKind> KindOfCaption(std::string_view caption);
// The command line's words: estimate, portfolio, topn, signal, rank.
std::string_view KindWord(RuleKind kind);
std::optional<RuleKind> KindOfWord(std::string_view word);

// Rules checked at a time of day (the two on today's estimate); the others
// run after each whole-market download.
bool IsTimed(RuleKind kind);

// "14:30"; nullopt for anything but a valid HH:MM.
std::string MinuteText(int minuteOfDay);
std::optional<int> MinuteOfText(std::string_view text);

// What the rule watches, in words: "000001 ≥ +2% 或 ≤ -3%，14:30".
std::string Describe(const Rule& rule);

// The rule's identity in the alert log: its caption and what it watches, so
// an alert fires once per rule, fund and day, and a changed rule counts as
// a new one.
std::string RuleKey(const Rule& rule);

// A threshold as typed: a number; the sign does not matter (one threshold
// each way). nullopt for anything else.
std::optional<double> ThresholdOfText(std::string_view text);

// The rules the program starts with: the three that run after a download.
std::vector<Rule> DefaultRules();

} // namespace fs::alerts
