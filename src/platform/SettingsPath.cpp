#include "platform/SettingsPath.h"

#include "platform/DataDirectory.h"

namespace fs {

std::string SettingsFilePath() {
    return DataFilePath(kSettingsFileName);
}

} // namespace fs
