/*
 * Names, parses and describes alert rules. One table pairs each kind with its caption, used in
 * alerts.ini and the alert log, and with its command-line word; all four lookups search that
 * table. Describe builds the readable summary of a rule, and RuleKey puts the caption in front of
 * it to form the identity the alert log deduplicates on. The time and threshold parsers refuse
 * anything beyond their exact forms, answering nullopt.
 */
#include "alerts/AlertRule.h"

#include "toolkit/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace fs::alerts {

namespace {

struct KindNames {
    RuleKind kind;
    std::string_view caption;
    std::string_view word;
};

constexpr std::array<KindNames, 5> kKinds = {{
    {RuleKind::Estimate, "今日估算", "estimate"},
    {RuleKind::Portfolio, "持仓盈亏", "portfolio"},
    {RuleKind::TopN, "进出前N", "topn"},
    {RuleKind::Signal, "均线信号", "signal"},
    {RuleKind::Rank, "排名变化", "rank"},
}};

// The kind whose caption or word (`field`) is `name`.
std::optional<RuleKind> KindNamed(std::string_view KindNames::*field, std::string_view name) {
    // field is a pointer to member, so the same scan serves both captions and words; the first
    // matching row wins.
    for (const KindNames& names : kKinds) {
        if (names.*field == name) {
            return names.kind;
        }
    }
    return std::nullopt;
}

std::string Percent(double value) {
    return FormatNumber(value) + "%";
}

} // namespace

std::string_view KindCaption(RuleKind kind) {
    const auto found = std::find_if(kKinds.begin(), kKinds.end(),
                                    [kind](const KindNames& names) { return names.kind == kind; });
    // An enum value missing from the table gives an empty caption, and KindWord below behaves the
    // same way.
    return found == kKinds.end() ? std::string_view() : found->caption;
}

std::string_view KindWord(RuleKind kind) {
    const auto found = std::find_if(kKinds.begin(), kKinds.end(),
                                    [kind](const KindNames& names) { return names.kind == kind; });
    return found == kKinds.end() ? std::string_view() : found->word;
}

std::optional<RuleKind> KindOfCaption(std::string_view caption) {
    return KindNamed(&KindNames::caption, caption);
}

std::optional<RuleKind> KindOfWord(std::string_view word) {
    return KindNamed(&KindNames::word, word);
}

bool IsTimed(RuleKind kind) {
    return kind == RuleKind::Estimate || kind == RuleKind::Portfolio;
}

std::string MinuteText(int minuteOfDay) {
    char text[8];
    // The hour wraps at 24 and both parts are zero-padded: 870 gives 14:30, and 1500 gives 01:00.
    std::snprintf(text, sizeof text, "%02d:%02d", (minuteOfDay / 60) % 24, minuteOfDay % 60);
    return text;
}

std::optional<int> MinuteOfText(std::string_view text) {
    const std::size_t colon = text.find(':');
    // The colon must sit at position 1 or 2 and be followed by exactly two characters: 9:05 and
    // 14:30 pass, while 14:5 and 123:00 do not.
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() != colon + 3) {
        return std::nullopt;
    }
    int hour = 0;
    int minute = 0;
    const auto parse = [](std::string_view part, int& value) {
        const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
        // The whole part must parse, so text with trailing characters, such as 3a, is refused.
        return result.ec == std::errc() && result.ptr == part.data() + part.size();
    };
    if (!parse(text.substr(0, colon), hour) || !parse(text.substr(colon + 1), minute) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59) {
        return std::nullopt;
    }
    // For example, 14:30 gives 14 * 60 + 30 = 870.
    return hour * 60 + minute;
}

std::string Describe(const Rule& rule) {
    switch (rule.kind) {
    case RuleKind::Estimate:
        // A holdings rule shows 全部持仓 in place of a code.
        return (rule.holdings ? std::string("全部持仓") : rule.code) + " 估算 ≥ +" + Percent(rule.above) +
               " 或 ≤ -" + Percent(rule.below) + "，" + MinuteText(rule.minuteOfDay);
    case RuleKind::Portfolio:
        return "今收益率 ≥ +" + Percent(rule.above) + " 或 ≤ -" + Percent(rule.below) + "，" +
               MinuteText(rule.minuteOfDay);
    case RuleKind::TopN:
        // The top-10 part comes from kAnyFundTop and is the same for every rule.
        return "关注基金进出前" + std::to_string(rule.topN) + "，任一基金进入前" +
               std::to_string(kAnyFundTop);
    case RuleKind::Signal:
        return "关注基金的破月线、破季线、破半年线、破年线越过 1";
    case RuleKind::Rank:
        return "关注基金排名变动超过 " + std::to_string(rule.rankMove) + " 名";
    }
    // Reached only for a value outside the enum.
    return {};
}

std::string RuleKey(const Rule& rule) {
    // The thresholds, time, code and N are all part of the text, so editing any of them changes
    // the key and the rule can fire again that day. The enabled flag is not part of the key.
    return std::string(KindCaption(rule.kind)) + " " + Describe(rule);
}

std::optional<double> ThresholdOfText(std::string_view text) {
    // One leading sign and one trailing percent sign are stripped, so -3% and +3 both give 3.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.back() == '%') {
        text.remove_suffix(1);
    }
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, trailing characters, inf and nan are refused. A second sign, as in --3, still
    // parses, and its magnitude is kept.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return std::fabs(value);
}

// Each rule takes Rule's defaults, so 进出前N watches N = 50 and 排名变化 watches a move of 500.
std::vector<Rule> DefaultRules() {
    Rule topN;
    topN.kind = RuleKind::TopN;
    Rule signal;
    signal.kind = RuleKind::Signal;
    Rule rank;
    rank.kind = RuleKind::Rank;
    return {topN, signal, rank};
}

} // namespace fs::alerts
