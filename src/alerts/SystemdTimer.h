#pragma once

#include "alerts/AlertRule.h"

#include <string>
#include <vector>

// A systemd user timer that runs `fundscorer-cli alerts check` for users who
// do not keep the window open: weekdays at the timed rules' times and after
// the evening release of the net values, in Beijing time.
namespace fs::alerts {

inline constexpr std::string_view kTimerUnitName = "fundscorer-alerts.timer";
inline constexpr std::string_view kServiceUnitName = "fundscorer-alerts.service";
// After the evening release most funds carry the day's net value.
inline constexpr int kEveningCheckMinute = 22 * 60;

// $XDG_CONFIG_HOME/systemd/user, else $HOME/.config/systemd/user.
std::string UserUnitDirectory();

std::string ServiceUnitText(const std::string& cliPath, const std::string& dataDirectory);
std::string TimerUnitText(const std::vector<Rule>& rules);

// Writes both files (creating the folder); false with `error` set when not.
bool InstallTimer(const std::vector<Rule>& rules, const std::string& cliPath,
                  const std::string& dataDirectory, std::string& error);
// Removes both files and the link an enabled timer leaves; false when a
// file stayed. `removed` counts the files that were there.
bool UninstallTimer(int& removed);

bool TimerInstalled();

} // namespace fs::alerts
