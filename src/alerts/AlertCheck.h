#pragma once

#include "alerts/Alert.h"
#include "alerts/TradingDays.h"

#include <string>
#include <vector>

// Running the rules: which are due, what they find, and claiming what they
// found in the alert log so that each alert fires once per rule, fund and
// day. The window and the command line both run them through here.
namespace fs::alerts {

struct CheckOutcome {
    // Alerts claimed by this run, to be delivered.
    std::vector<Alert> fired;
    // A rule needed today's estimates and the services gave none at all.
    bool serviceGaveNothing = false;
    // The log in history.db could not be opened: nothing was delivered.
    bool logUnusable = false;

    void Add(CheckOutcome other);
};

// The timed rules to check now: enabled, on a trading day, their time of
// day reached and the close (15:00) not yet.
std::vector<Rule> DueTimedRules(const std::vector<Rule>& rules, const BeijingTime& now,
                                const TradingCalendar& calendar);

// Checks the given timed rules against today's estimates (blocking: asks the
// estimate services once for every fund they watch).
CheckOutcome RunTimedRules(const std::vector<Rule>& due, const BeijingTime& now,
                           const std::string& logPath = {});

// Compares the archived day `day` with the archived day before it (the
// archive at `archivePath`) for every enabled rule that runs after a
// download. A day that is not a trading day fires nothing.
CheckOutcome RunArchiveRules(const std::vector<Rule>& rules, const std::string& day,
                             const std::string& archivePath, const BeijingTime& now,
                             const TradingCalendar& calendar, const std::string& logPath = {});

// The newest archived day; empty when the archive has none.
std::string NewestArchivedDay(const std::string& archivePath);

} // namespace fs::alerts
