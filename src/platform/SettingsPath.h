#pragma once

#include <string>
#include <string_view>

namespace fs {

// The settings file (GBK INI) in the data directory.
inline constexpr std::string_view kSettingsFileName = "peizhi.ini";

// Where the settings file is: DataFilePath(kSettingsFileName). The window,
// the command line and the core read it from the same place.
std::string SettingsFilePath();

} // namespace fs
