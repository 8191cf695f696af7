/*
 * Gives the settings file's path inside the data directory.
 */
#include "platform/SettingsPath.h"

#include "platform/DataDirectory.h"
#include "platform/ServiceAddresses.h"

namespace fs {

std::string SettingsFilePath() {
    return DataFilePath(kSettingsFileName);
}

} // namespace fs
