#pragma once

#include "alerts/AlertRule.h"

#include <string>

namespace fs::alerts {

// One alert that fired.
struct Alert {
    std::string time; // Beijing time it fired, "YYYY-MM-DD HH:MM"
    // The day it is about: the data day for the rules after a download, the
    // Beijing date for the timed ones. Once per rule, fund and day.
    std::string day;
    RuleKind kind = RuleKind::TopN;
    std::string ruleKey; // RuleKey of the rule that fired
    std::string code;    // empty for the portfolio as a whole
    std::string name;    // the fund's name when known
    std::string text;    // what happened, in words

    // "进出前N 000001 华夏成长": the notification's title.
    std::string Title() const;
};

} // namespace fs::alerts
