/*
 * Decides which alert rules are due and runs them, then claims what they find in the alert log so
 * that only newly claimed alerts are returned for delivery. Timed rules make one fetch of today's
 * estimates for every code any due rule watches, plus all holdings when a portfolio rule is due.
 * The other rules compare an archived day with the archived day before it. Both paths end in
 * Claim, which stamps each alert's time and day and keeps only those the log accepts.
 * CheckOutcome::Add merges outcomes by appending alerts and OR-ing the flags.
 */
#include "alerts/AlertCheck.h"

#include "alerts/AlertLog.h"
#include "alerts/ArchiveRules.h"
#include "alerts/EstimateRules.h"
#include "alerts/TodayEstimates.h"
#include "history/RankArchive.h"
#include "lists/CodeFile.h"

#include <algorithm>
#include <set>

namespace fs::alerts {

namespace {

// Stamps the alerts with the moment and day and claims them in the log.
CheckOutcome Claim(std::vector<Alert> found, const BeijingTime& now, const std::string& day,
                   const std::string& logPath) {
    CheckOutcome outcome;
    // With nothing found, the log is never opened, so logUnusable stays false.
    if (found.empty()) {
        return outcome;
    }
    AlertLog log;
    // An empty logPath falls back to the log's default path; if the log cannot be opened, every
    // found alert is dropped.
    if (!log.Open(logPath.empty() ? AlertLog::DefaultPath() : logPath)) {
        outcome.logUnusable = true;
        return outcome;
    }
    // Time and day are set before Claim, so the log sees the stamped alert; an alert the log
    // refuses is not delivered.
    for (Alert& alert : found) {
        alert.time = now.DateTimeText();
        alert.day = day;
        if (log.Claim(alert)) {
            outcome.fired.push_back(std::move(alert));
        }
    }
    return outcome;
}

} // namespace

void CheckOutcome::Add(CheckOutcome other) {
    std::move(other.fired.begin(), other.fired.end(), std::back_inserter(fired));
    serviceGaveNothing = serviceGaveNothing || other.serviceGaveNothing;
    logUnusable = logUnusable || other.logUnusable;
}

std::vector<Rule> DueTimedRules(const std::vector<Rule>& rules, const BeijingTime& now,
                                const TradingCalendar& calendar) {
    std::vector<Rule> due;
    // On a non-trading day or from the close onward nothing is due; otherwise a rule at minute 600
    // is due at minute 610 but not at 590.
    if (!calendar.IsTradingDay(now.date) || now.minuteOfDay >= kCloseMinute) {
        return due;
    }
    for (const Rule& rule : rules) {
        if (rule.enabled && IsTimed(rule.kind) && now.minuteOfDay >= rule.minuteOfDay) {
            due.push_back(rule);
        }
    }
    return due;
}

CheckOutcome RunTimedRules(const std::vector<Rule>& due, const BeijingTime& now, const std::string& logPath) {
    CheckOutcome outcome;
    if (due.empty()) {
        return outcome;
    }
    const std::string codeFile = ReadCodeFile();
    const std::vector<std::string> holdings = FollowedCodes(codeFile);
    std::vector<std::string> asked;
    bool portfolioDue = false;
    for (const Rule& rule : due) {
        portfolioDue = portfolioDue || rule.kind == RuleKind::Portfolio;
        for (std::string& code : WatchedCodes(rule, holdings)) {
            asked.push_back(std::move(code));
        }
    }
    if (portfolioDue) {
        asked.insert(asked.end(), holdings.begin(), holdings.end());
    }
    // Sorting then removing duplicates asks for each code once, even when several rules or the
    // holdings name it.
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    const TodayEstimates estimates = FetchTodayEstimates(asked);
    // If no codes were asked, this stays false and the rules still run on the empty estimates.
    outcome.serviceGaveNothing = !asked.empty() && !estimates.AnyGiven();
    if (outcome.serviceGaveNothing) {
        return outcome;
    }
    const FundNames names = ReadFundNames();
    std::vector<Alert> found;
    for (const Rule& rule : due) {
        std::vector<Alert> some =
            rule.kind == RuleKind::Portfolio
                ? PortfolioAlerts(rule, PortfolioTodayRate(codeFile, estimates))
                : EstimateAlerts(rule, WatchedCodes(rule, holdings), estimates.changes, names);
        std::move(some.begin(), some.end(), std::back_inserter(found));
    }
    outcome.Add(Claim(std::move(found), now, now.DateText(), logPath));
    return outcome;
}

CheckOutcome RunArchiveRules(const std::vector<Rule>& rules, const std::string& day,
                             const std::string& archivePath, const BeijingTime& now,
                             const TradingCalendar& calendar, const std::string& logPath) {
    CheckOutcome outcome;
    const QDate dataDay = QDate::fromString(QString::fromStdString(day), Qt::ISODate);
    const bool anyRule = std::any_of(rules.begin(), rules.end(),
                                     [](const Rule& rule) { return rule.enabled && !IsTimed(rule.kind); });
    // Without an enabled archive rule, or on a non-trading data day, the archive is never opened.
    if (!anyRule || !calendar.IsTradingDay(dataDay)) {
        return outcome;
    }
    RankArchive archive;
    if (!archive.Open(archivePath)) {
        return outcome;
    }
    const std::vector<std::string> days = archive.Days();
    const auto at = std::find(days.begin(), days.end(), day);
    // The day must be archived and must have an earlier archived day; the first archived day has
    // nothing to compare with.
    if (at == days.end() || at == days.begin()) {
        return outcome;
    }
    ArchivedPair pair{*(at - 1), archive.Day(*(at - 1)), day, archive.Day(day)};
    // Both days are read into the pair before the archive is closed.
    archive.Close();
    const std::vector<std::string> codes = FollowedCodes(ReadCodeFile());
    const std::set<std::string> followed(codes.begin(), codes.end());
    const FundNames names = ReadFundNames();
    std::vector<Alert> found;
    for (const Rule& rule : rules) {
        if (rule.enabled && !IsTimed(rule.kind)) {
            std::vector<Alert> some = ArchiveAlerts(rule, pair, followed, names);
            std::move(some.begin(), some.end(), std::back_inserter(found));
        }
    }
    // Without a logPath the claims go to the archive file itself, not to the default log path used
    // by timed rules.
    outcome.Add(Claim(std::move(found), now, day, logPath.empty() ? archivePath : logPath));
    return outcome;
}

std::string NewestArchivedDay(const std::string& archivePath) {
    RankArchive archive;
    if (!archive.Open(archivePath)) {
        return {};
    }
    const std::vector<std::string> days = archive.Days();
    // An archive that cannot be opened or holds no days both give an empty string.
    return days.empty() ? std::string() : days.back();
}

} // namespace fs::alerts
