/*
 * Runs the alerts subcommand. RunAlertsCommand reads the first word and passes the remaining words
 * to one handler per verb. The rule edits (add, remove, enable, disable) load the rules through
 * LoadRulesTelling, change the vector in memory and write it back through SaveEdited, which prints
 * the new list. The check may run the download command first, then runs the archive rules and the
 * due timed rules, prints what fired and hands it to the desktop module. InstallAlertListener lets
 * any command that archives a day run the archive rules on that day; RunCheck clears the listener
 * so the day it downloads is checked and printed by the check itself.
 */
#include "cli/CliCommands.h"
#include "cli/DesktopModule.h"
#include "cli/NumberArgument.h"

#include "alerts/AlertCheck.h"
#include "alerts/AlertDelivery.h"
#include "alerts/AlertLog.h"
#include "alerts/AlertRulesFile.h"
#include "alerts/SystemdTimer.h"
#include "history/DayArchived.h"
#include "history/RankArchive.h"
#include "lists/SafeLinks.h"
#include "platform/DataDirectory.h"

#include <QCoreApplication>

#include <iostream>
#include <limits>
#include <ostream>
#include <sstream>

// fundscorer-cli alerts: the alert rules of the 提醒 page, their check for
// users who do not keep the window open, the log and the systemd user timer.

namespace fs::cli {

namespace {

using alerts::Rule;
using alerts::RuleKind;

// Exit code 1 covers any service or file a verb needed that gave nothing or could not be written:
// the download, the estimate services, the alert log, the rules file or the timer units. Exit code
// 2 is used only for argument errors.
constexpr int kServiceGaveNothing = 1;
constexpr int kBadArguments = 2;

// The text goes to out with exit 0 on --help, and to err with exit 2 when the verb is missing or
// misused.
void PrintAlertsUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli alerts <command>\n\n"
           "  check [--no-download] [--at \"YYYY-MM-DD HH:MM\"]\n"
           "        runs the rules once: downloads the whole market first when the newest archived\n"
           "        day is older than the last close (15:00 Beijing time of the last trading day),\n"
           "        then checks the rules that compare it with the archived day before and the\n"
           "        timed rules that are due (a trading day, their time reached, before 15:00).\n"
           "        Prints one line per alert that fired, tab-separated: 时间 规则 基金代码 内容,\n"
           "        sends it as a desktop notification and records it in history.db; an alert\n"
           "        fires once per rule, fund and day. --at checks as if it were that Beijing time.\n"
           "  list                       the rules: 序号 启用 规则 内容\n"
           "  log                        the last 200 alerts, oldest first\n"
           "  add estimate CODE|--holdings --above X --below Y [--at HH:MM]\n"
           "        今日估算: the fund's (or every saved holding's) estimate today at or above +X %\n"
           "        or at or below -Y %, checked at HH:MM (default 14:30)\n"
           "  add portfolio --above X --below Y [--at HH:MM]\n"
           "        持仓盈亏: the portfolio's 今收益率 at or beyond the thresholds\n"
           "  add topn [--n N]           进出前N: a saved fund entered or left the top N (default 50);\n"
           "                             any fund entered the top 10\n"
           "  add signal                 均线信号: a saved fund's 破月线/破季线/破半年线/破年线 crossed 1\n"
           "  add rank [--k K]           排名变化: a saved fund moved by more than K places (default 500)\n"
           "  remove N | enable N | disable N   edits rule N of 'list'\n"
           "  install-timer              writes a systemd user timer that runs 'alerts check' on\n"
           "                             weekdays at the rules' times and at 22:00 (Beijing time)\n"
           "  uninstall-timer            removes it\n\n"
           "Saved funds are the codes of jj.txt. Rules live in alerts.ini in the data directory.\n"
           "Exit 0; 1 when a service the check needed gave nothing; 2 on bad arguments.\n";
}

// The damaged notice goes to err, but the loaded rules are returned either way, so every caller
// goes on with whatever could be read.
alerts::LoadedRules LoadRulesTelling(std::ostream& err) {
    alerts::LoadedRules loaded = alerts::LoadRules();
    if (loaded.damaged) {
        err << alerts::DamagedNotice(loaded) << "\n";
    }
    return loaded;
}

// The value after an option ("--n 5" or "--n=5"); nullopt when missing.
std::optional<std::string> OptionValue(const Arguments& args, std::size_t& i) {
    const std::string& arg = args[i];
    const std::size_t equals = arg.find('=');
    // An '=' anywhere in the word splits it, so "--at=14:30" gives "14:30", and "--n=" gives an
    // empty value rather than nullopt.
    if (equals != std::string::npos) {
        return arg.substr(equals + 1);
    }
    if (i + 1 >= args.size()) {
        return std::nullopt;
    }
    // Advances the caller's index past the value so its loop does not read the value again as an
    // option; when the value is missing, i stays where it was.
    return args[++i];
}

// The part before the first '=', or the whole word when it has none: "--n=5" gives "--n".
std::string OptionName(const std::string& arg) {
    return arg.substr(0, arg.find('='));
}

// Reads the words after "add"; nullopt (message written) on anything wrong.
std::optional<Rule> ParseRule(const Arguments& args, std::ostream& err) {
    if (args.empty()) {
        err << "fundscorer-cli alerts add: which kind? estimate, portfolio, topn, signal or rank\n";
        return std::nullopt;
    }
    // The first word picks the kind; every later word is an option or, for estimate, the fund
    // code.
    const std::optional<RuleKind> kind = alerts::KindOfWord(args.front());
    if (!kind) {
        err << "fundscorer-cli alerts add: unknown kind '" << args.front() << "'\n";
        return std::nullopt;
    }
    Rule rule;
    rule.kind = *kind;
    bool haveAbove = false;
    bool haveBelow = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::string name = OptionName(arg);
        // Writes the message prefixed with the kind word and yields nullopt, so each check below
        // can end the parse with "return bad(...)".
        const auto bad = [&](std::string_view what) {
            err << "fundscorer-cli alerts add " << args.front() << ": " << what << "\n";
            return std::nullopt;
        };
        // Only estimate accepts --holdings; for any other kind the word reaches the
        // unknown-argument check below.
        if (rule.kind == RuleKind::Estimate && name == "--holdings") {
            rule.holdings = true;
            continue;
        }
        // For estimate, any word that does not start with "--" is taken as the fund code. A second
        // code, a code IsPlainFundCode rejects, or one whose length is not six (such as "00001")
        // is refused.
        if (rule.kind == RuleKind::Estimate && arg.rfind("--", 0) != 0) {
            if (!rule.code.empty() || !IsPlainFundCode(arg) || arg.size() != 6) {
                return bad("'" + arg + "' is not one six-digit fund code");
            }
            rule.code = arg;
            continue;
        }
        // Each kind accepts only its own options: kinds for which IsTimed holds take --above,
        // --below and --at, TopN takes --n, and Rank takes --k. A kind with none of these, such as
        // signal, rejects every option.
        const bool timedOption = name == "--above" || name == "--below" || name == "--at";
        const bool known = (alerts::IsTimed(rule.kind) && timedOption) ||
                           (rule.kind == RuleKind::TopN && name == "--n") ||
                           (rule.kind == RuleKind::Rank && name == "--k");
        if (!known) {
            return bad("unknown argument '" + arg + "'");
        }
        const std::optional<std::string> value = OptionValue(args, i);
        if (!value) {
            return bad(name + " needs a value");
        }
        // A repeated option overwrites the earlier value, so the last one wins. The have flags
        // only record that a threshold was given, for the check after the loop.
        if (name == "--above" || name == "--below") {
            const std::optional<double> threshold = alerts::ThresholdOfText(*value);
            if (!threshold) {
                return bad(name + " needs a percentage, not '" + *value + "'");
            }
            (name == "--above" ? rule.above : rule.below) = *threshold;
            (name == "--above" ? haveAbove : haveBelow) = true;
        } else if (name == "--at") {
            const std::optional<int> minute = alerts::MinuteOfText(*value);
            if (!minute) {
                return bad("--at needs a time HH:MM, not '" + *value + "'");
            }
            rule.minuteOfDay = *minute;
        } else {
            // --n and --k need a whole number from 1 to INT_MAX; "0" or "-3" is refused.
            const std::optional<int> number = ParseIntInRange(*value, 1, std::numeric_limits<int>::max());
            if (!number) {
                return bad(name + " needs a whole number above 0");
            }
            (name == "--n" ? rule.topN : rule.rankMove) = *number;
        }
    }
    // The comparison holds when both a code and --holdings are given, or when neither is. For
    // example, "add estimate --above 2 --below 2" has holdings false and an empty code, so both
    // sides are false and the rule is refused.
    if (rule.kind == RuleKind::Estimate && rule.holdings == !rule.code.empty()) {
        err << "fundscorer-cli alerts add estimate: give one fund code or --holdings\n";
        return std::nullopt;
    }
    // Timed kinds need both thresholds, but --at may be left out, in which case minuteOfDay keeps
    // the value Rule starts with.
    if (alerts::IsTimed(rule.kind) && (!haveAbove || !haveBelow)) {
        err << "fundscorer-cli alerts add " << args.front() << ": give both --above and --below\n";
        return std::nullopt;
    }
    return rule;
}

// The 1-based numbers printed here are the ones that remove, enable and disable take.
void PrintRules(const std::vector<Rule>& rules, std::ostream& out) {
    out << "序号\t启用\t规则\t内容\n";
    for (std::size_t k = 0; k < rules.size(); ++k) {
        out << k + 1 << '\t' << (rules[k].enabled ? "开" : "关") << '\t' << alerts::KindCaption(rules[k].kind)
            << '\t' << alerts::Describe(rules[k]) << '\n';
    }
}

// When the write fails, nothing is printed and exit 1 is returned. An installed timer was written
// from the rules as they were at install time, so a saved edit leaves its times stale until
// install-timer runs again.
int SaveEdited(const std::vector<Rule>& rules, std::ostream& out, std::ostream& err) {
    if (!alerts::SaveRules(rules)) {
        err << "fundscorer-cli alerts: cannot write " << alerts::RulesFilePath() << "\n";
        return kServiceGaveNothing;
    }
    PrintRules(rules, out);
    if (alerts::TimerInstalled()) {
        err << "The systemd timer keeps the old times until 'fundscorer-cli alerts install-timer' runs "
               "again.\n";
    }
    return 0;
}

int EditRule(const Arguments& args, std::string_view verb, std::ostream& out, std::ostream& err) {
    std::vector<Rule> rules = LoadRulesTelling(err).rules;
    // Exactly one word is accepted, as a number from 1 to the rule count.
    const std::optional<int> number =
        args.size() == 1 ? ParseIntInRange(args.front(), 1, static_cast<int>(rules.size())) : std::nullopt;
    if (!number) {
        err << "fundscorer-cli alerts " << verb << ": give the number of a rule of 'alerts list' (1 to "
            << rules.size() << ")\n";
        return kBadArguments;
    }
    // The number is 1-based as printed by PrintRules, so 1 selects rules[0].
    const auto at = rules.begin() + (*number - 1);
    if (verb == "remove") {
        rules.erase(at);
    } else {
        // Both enable and disable reach here: enable sets true and disable sets false.
        at->enabled = verb == "enable";
    }
    return SaveEdited(rules, out, err);
}

// The archive rules of every archived day reached by this check, then the
// timed rules that are due.
int RunCheck(const Arguments& args, std::ostream& out, std::ostream& err) {
    bool download = true;
    // Checks run at the current Beijing time unless --at replaces it; a later --at overrides an
    // earlier one.
    alerts::BeijingTime now = alerts::BeijingNow();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string name = OptionName(args[i]);
        if (name == "--no-download") {
            download = false;
            continue;
        }
        if (name != "--at") {
            err << "fundscorer-cli alerts check: unknown argument '" << args[i] << "'\n";
            return kBadArguments;
        }
        const std::optional<std::string> value = OptionValue(args, i);
        now = alerts::ParseBeijingTime(value.value_or(""));
        // The parsed time is judged only by the validity of its date; a time that cannot be read
        // ends the check with exit 2 before any rule runs.
        if (!now.date.isValid()) {
            err << "fundscorer-cli alerts check: --at needs \"YYYY-MM-DD HH:MM\" (Beijing time)\n";
            return kBadArguments;
        }
    }
    // This check runs the rules of the day it downloads itself and prints them.
    SetDayArchivedListener({});
    const std::vector<Rule> rules = LoadRulesTelling(err).rules;
    const alerts::TradingCalendar calendar = alerts::TradingCalendar::Load();
    const std::string archivePath = RankArchive::DefaultPath();
    int exitCode = 0;
    const std::string newest = alerts::NewestArchivedDay(archivePath);
    const std::string lastClose = calendar.LastClose(now).toString(Qt::ISODate).toStdString();
    // The newest archived day is compared as text with the ISO date of the last close. An archive
    // already at or past the last close skips the download, and so does --no-download.
    if (download && newest < lastClose) {
        // The download's standard output goes into a discarded stream, so out carries only the
        // fired alert lines, while the download's errors still reach err.
        std::ostringstream quiet;
        if (RunDownloadCommand({}, quiet, err) != 0) {
            err << "fundscorer-cli alerts check: the download gave nothing; the rules ran on the data at "
                   "hand\n";
            exitCode = kServiceGaveNothing;
        }
    }
    // The newest day is read again here because the download above may have archived a newer one.
    alerts::CheckOutcome outcome =
        alerts::RunArchiveRules(rules, alerts::NewestArchivedDay(archivePath), archivePath, now, calendar);
    // The timed rules' outcome is merged into the archive rules' outcome, so the fired list and
    // the failure flags below cover both.
    outcome.Add(alerts::RunTimedRules(alerts::DueTimedRules(rules, now, calendar), now));
    // Each failure sets exit 1 but does not stop the check; alerts that did fire are still printed
    // and notified.
    if (outcome.serviceGaveNothing) {
        err << "fundscorer-cli alerts check: the estimate services gave no estimate for any fund; the rules "
               "on today's estimate could not be checked\n";
        exitCode = kServiceGaveNothing;
    }
    if (outcome.logUnusable) {
        err << "fundscorer-cli alerts check: cannot open the alert log in " << archivePath
            << "; no alert was sent\n";
        exitCode = kServiceGaveNothing;
    }
    for (const alerts::Alert& alert : outcome.fired) {
        out << alerts::AlertLine(alert) << '\n';
    }
    // The desktop module is loaded only when something fired. When it is missing or no
    // notification service runs, the fact is reported on err and the exit code is unchanged.
    if (!outcome.fired.empty()) {
        std::string error;
        const DesktopFunctions* desktop = LoadDesktopModule(&error);
        if (desktop == nullptr) {
            err << "no desktop notification can be sent (" << error << "); the alerts are in the log only\n";
        } else if (!desktop->notificationsAvailable()) {
            err << "no desktop notification service runs; the alerts are in the log only\n";
        } else {
            desktop->notify(outcome.fired);
        }
    }
    return exitCode;
}

// The heading matches the columns of AlertLine, the same form the check prints.
int RunLog(std::ostream& out, std::ostream& err) {
    alerts::AlertLog log;
    if (!log.Open()) {
        err << "fundscorer-cli alerts log: cannot open " << alerts::AlertLog::DefaultPath() << "\n";
        return kServiceGaveNothing;
    }
    out << "时间\t规则\t基金代码\t内容\n";
    for (const alerts::Alert& alert : log.Recent()) {
        out << alerts::AlertLine(alert) << '\n';
    }
    return 0;
}

int RunInstallTimer(std::ostream& out, std::ostream& err) {
    const std::vector<Rule> rules = LoadRulesTelling(err).rules;
    // applicationFilePath needs a QCoreApplication instance; without one, the unit points at
    // fundscorer-cli in the program directory.
    const std::string cli = QCoreApplication::instance() != nullptr
                                ? QCoreApplication::applicationFilePath().toStdString()
                                : ProgramDirectory() + "/fundscorer-cli";
    std::string error;
    // The unit is given this program's path and data directory, so the timer checks the same rules
    // and archive as this command.
    if (!alerts::InstallTimer(rules, cli, DataDirectory(), error)) {
        err << "fundscorer-cli alerts install-timer: " << error << "\n";
        return kServiceGaveNothing;
    }
    const std::string folder = alerts::UserUnitDirectory();
    out << "wrote " << folder << "/" << alerts::kServiceUnitName << "\n"
        << "wrote " << folder << "/" << alerts::kTimerUnitName << "\n"
        << "Enable it with:\n"
        << "    systemctl --user daemon-reload\n"
        << "    systemctl --user enable --now " << alerts::kTimerUnitName << "\n";
    return 0;
}

// removed counts the unit files that were deleted. The stop hint is printed only when there was
// something to remove.
int RunUninstallTimer(std::ostream& out, std::ostream& err) {
    int removed = 0;
    if (!alerts::UninstallTimer(removed)) {
        err << "fundscorer-cli alerts uninstall-timer: a file in " << alerts::UserUnitDirectory()
            << " could not be removed\n";
        return kServiceGaveNothing;
    }
    out << "removed " << removed << " file(s) from " << alerts::UserUnitDirectory() << "\n";
    if (removed > 0) {
        out << "Stop a running timer with:\n"
            << "    systemctl --user stop " << alerts::kTimerUnitName << "\n"
            << "    systemctl --user daemon-reload\n";
    }
    return 0;
}

} // namespace

// The listener runs the archive rules on the day just archived, using the real Beijing time rather
// than any --at.
void InstallAlertListener() {
    // Standard output belongs to the command that downloaded; the alerts go
    // to the desktop and, for whoever watches the terminal, to standard error.
    SetDayArchivedListener([](const std::string& day, const std::string& archivePath) {
        const alerts::LoadedRules loaded = LoadRulesTelling(std::cerr);
        const alerts::CheckOutcome outcome = alerts::RunArchiveRules(
            loaded.rules, day, archivePath, alerts::BeijingNow(), alerts::TradingCalendar::Load());
        for (const alerts::Alert& alert : outcome.fired) {
            std::cerr << "提醒\t" << alerts::AlertLine(alert) << '\n';
        }
        // The session bus is only reached when there is something to say.
        if (const DesktopFunctions* desktop = outcome.fired.empty() ? nullptr : LoadDesktopModule()) {
            desktop->notify(outcome.fired);
        }
    });
}

// list, log, install-timer and uninstall-timer are accepted only with no further words and
// otherwise fall through to the misuse message. check, add and the edit verbs parse their own
// remaining words.
int RunAlertsCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        PrintAlertsUsage(err);
        return kBadArguments;
    }
    const std::string& verb = args.front();
    const Arguments rest(args.begin() + 1, args.end());
    if (verb == "--help" || verb == "-h") {
        PrintAlertsUsage(out);
        return 0;
    }
    if (verb == "check") {
        return RunCheck(rest, out, err);
    }
    const bool noArguments = rest.empty();
    if (verb == "list" && noArguments) {
        PrintRules(LoadRulesTelling(err).rules, out);
        return 0;
    }
    if (verb == "log" && noArguments) {
        return RunLog(out, err);
    }
    if (verb == "add") {
        const std::optional<Rule> rule = ParseRule(rest, err);
        if (!rule) {
            return kBadArguments;
        }
        std::vector<Rule> rules = LoadRulesTelling(err).rules;
        rules.push_back(*rule);
        return SaveEdited(rules, out, err);
    }
    if (verb == "remove" || verb == "enable" || verb == "disable") {
        return EditRule(rest, verb, out, err);
    }
    if (verb == "install-timer" && noArguments) {
        return RunInstallTimer(out, err);
    }
    if (verb == "uninstall-timer" && noArguments) {
        return RunUninstallTimer(out, err);
    }
    err << "fundscorer-cli alerts: unknown or misused command '" << verb << "'\n";
    PrintAlertsUsage(err);
    return kBadArguments;
}

} // namespace fs::cli
