/*
 * Writes and removes the user-level systemd pair that runs the alert check on a schedule.
 * ServiceUnitText builds a oneshot service that calls the command-line program with the data
 * directory. TimerUnitText turns the minutes of the enabled timed rules, plus the evening check,
 * into calendar lines. InstallTimer writes both units into UserUnitDirectory, and UninstallTimer
 * deletes them along with the link that enabling the timer leaves.
 */
#include "alerts/SystemdTimer.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

namespace fs::alerts {

namespace {

// A word of ExecStart=: quoted, with the characters systemd would read
// otherwise escaped ("%" starts a specifier).
std::string UnitWord(const std::string& word) {
    // A quote or backslash gets a backslash before it and a percent is doubled, so the word a"b%c
    // becomes "a\"b%%c".
    std::string quoted = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
        if (c == '%') {
            quoted += '%';
        }
    }
    return quoted + "\"";
}

std::string UnitPath(std::string_view name) {
    return UserUnitDirectory() + "/" + std::string(name);
}

} // namespace

std::string UserUnitDirectory() {
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only when it is non-empty and absolute; a relative value falls back
    // to HOME/.config, just as an unset one does.
    const QString base = !config.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(config))
                             ? QString::fromLocal8Bit(config)
                             : QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/.config");
    return QString(base + QStringLiteral("/systemd/user")).toStdString();
}

std::string ServiceUnitText(const std::string& cliPath, const std::string& dataDirectory) {
    return "[Unit]\n"
           "Description=基金打分器：检查提醒规则\n"
           "\n"
           "[Service]\n"
           "Type=oneshot\n"
           "ExecStart=" +
           UnitWord(cliPath) + " --home " + UnitWord(dataDirectory) + " alerts check\n";
}

std::string TimerUnitText(const std::vector<Rule>& rules) {
    // The set drops duplicate minutes and sorts them, so a rule at 22:00 adds no line beside the
    // evening check, and rules at 14:30 and 10:00 give lines in the order 10:00, 14:30, 22:00.
    std::set<int> minutes = {kEveningCheckMinute};
    for (const Rule& rule : rules) {
        if (rule.enabled && IsTimed(rule.kind)) {
            minutes.insert(rule.minuteOfDay);
        }
    }
    std::string text = "[Unit]\n"
                       "Description=基金打分器：交易日按提醒时间及晚间净值公布后检查提醒\n"
                       "\n"
                       "[Timer]\n";
    for (const int minute : minutes) {
        // The zone in each line keeps the times on Beijing time whatever the machine's zone is;
        // weekends are left out here, but holidays are not.
        text += "OnCalendar=Mon..Fri *-*-* " + MinuteText(minute) + ":00 Asia/Shanghai\n";
    }
    // A check missed while the machine was off runs when it is back; the
    // check itself skips the timed rules once the market has closed.
    text += "Persistent=true\n"
            "\n"
            "[Install]\n"
            "WantedBy=timers.target\n";
    return text;
}

bool InstallTimer(const std::vector<Rule>& rules, const std::string& cliPath,
                  const std::string& dataDirectory, std::string& error) {
    const std::string folder = UserUnitDirectory();
    if (!QDir().mkpath(QString::fromStdString(folder))) {
        error = "cannot create " + folder;
        return false;
    }
    // The steps stop at the first failure, so a failed timer write leaves the newly written
    // service file in place.
    if (!WriteFileAtomically(UnitPath(kServiceUnitName), ServiceUnitText(cliPath, dataDirectory))) {
        error = "cannot write " + UnitPath(kServiceUnitName);
        return false;
    }
    if (!WriteFileAtomically(UnitPath(kTimerUnitName), TimerUnitText(rules))) {
        error = "cannot write " + UnitPath(kTimerUnitName);
        return false;
    }
    return true;
}

bool UninstallTimer(int& removed) {
    removed = 0;
    bool ok = true;
    const std::string link = UserUnitDirectory() + "/timers.target.wants/" + std::string(kTimerUnitName);
    for (const std::string& path : {UnitPath(kTimerUnitName), UnitPath(kServiceUnitName), link}) {
        const QString file = QString::fromStdString(path);
        // A link whose target is already gone still counts as there.
        if (!QFileInfo(file).isSymLink() && !QFile::exists(file)) {
            continue;
        }
        if (QFile::remove(file)) {
            // Only the two unit files count toward removed; the link is deleted but adds nothing.
            // A failed removal clears ok while the loop goes on to the remaining paths.
            removed += path == link ? 0 : 1;
        } else {
            ok = false;
        }
    }
    return ok;
}

bool TimerInstalled() {
    return QFile::exists(QString::fromStdString(UnitPath(kTimerUnitName)));
}

} // namespace fs::alerts
