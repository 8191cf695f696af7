#pragma once

#include <string>

namespace fs {

// Where the settings file (kSettingsFileName, GBK INI) is: in the data
// directory. The window, the command line and the core read it from the
// same place.
std::string SettingsFilePath();

} // namespace fs
