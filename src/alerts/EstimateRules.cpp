/*
 * Turns today's estimated changes into alerts for the 今日估算 and 持仓盈亏 rules. WatchedCodes picks the
 * funds a rule covers, EstimateAlerts tests each of their changes and PortfolioAlerts tests the
 * portfolio's rate. Both go through Beyond for the threshold test and its words, and through
 * MakeAlert for the fields every alert takes from its rule.
 */
#include "alerts/EstimateRules.h"

#include "toolkit/NumberText.h"

#include <cmath>
#include <cstdio>

namespace fs::alerts {

namespace {

// The sign is always shown, with two decimals: 1.234 gives "+1.23%" and -0.5 gives "-0.50%".
std::string SignedPercent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f%%", value);
    return text;
}

// The words for a change at or beyond a threshold; empty when it is within.
std::string Beyond(double change, const Rule& rule) {
    // The rise test comes first, and the fall test negates the change, so rule.below is a positive
    // size: a change of -2.5 against a below of 2 gives "-2.50%" followed by the fall words.
    if (AtLeast(change, rule.above)) {
        return SignedPercent(change) + "，达到上涨提醒 +" + FormatNumber(rule.above) + "%";
    }
    if (AtLeast(-change, rule.below)) {
        return SignedPercent(change) + "，达到下跌提醒 -" + FormatNumber(rule.below) + "%";
    }
    return {};
}

Alert MakeAlert(const Rule& rule, std::string code, std::string text) {
    Alert alert;
    alert.kind = rule.kind;
    alert.ruleKey = RuleKey(rule);
    alert.code = std::move(code);
    alert.text = std::move(text);
    return alert;
}

} // namespace

std::vector<std::string> WatchedCodes(const Rule& rule, const std::vector<std::string>& holdings) {
    if (rule.kind != RuleKind::Estimate) {
        return {};
    }
    return rule.holdings ? holdings : std::vector<std::string>{rule.code};
}

std::vector<Alert> EstimateAlerts(const Rule& rule, const std::vector<std::string>& watched,
                                  const TodayChanges& changes, const FundNames& names) {
    std::vector<Alert> alerts;
    for (const std::string& code : watched) {
        const auto found = changes.find(code);
        // A code the services left out, one whose answer is nullopt, and a NaN or infinite change
        // all give no alert.
        if (found == changes.end() || !found->second || !std::isfinite(*found->second)) {
            continue;
        }
        std::string words = Beyond(*found->second, rule);
        if (words.empty()) {
            continue;
        }
        Alert alert = MakeAlert(rule, code, "今日估算 " + words);
        if (const auto name = names.find(code); name != names.end()) {
            alert.name = name->second;
        }
        alerts.push_back(std::move(alert));
    }
    return alerts;
}

std::vector<Alert> PortfolioAlerts(const Rule& rule, std::optional<double> todayRate) {
    if (rule.kind != RuleKind::Portfolio || !todayRate || !std::isfinite(*todayRate)) {
        return {};
    }
    std::string words = Beyond(*todayRate, rule);
    if (words.empty()) {
        return {};
    }
    return {MakeAlert(rule, {}, "持仓今收益率 " + words)};
}

} // namespace fs::alerts
