/*
 * Loads and saves the cloud connection settings in the cloud section of an INI file, and reads the
 * upload code, with a built-in default when the key is absent. The password is never read from or
 * written to the file; it comes from an environment variable.
 */
#include "cloud/CloudSettings.h"

#include "platform/IniFile.h"
#include "toolkit/NumberText.h"

#include <cstdlib>
#include <vector>

namespace fs {

CloudSettings LoadCloudSettings(const std::string& settingsPath) {
    const IniFile file = IniFile::Load(settingsPath);
    CloudSettings settings;
    settings.host = file.Value(kCloudSection, cloudkey::kHost);
    settings.database = file.Value(kCloudSection, cloudkey::kDatabase);
    settings.user = file.Value(kCloudSection, cloudkey::kUser);
    settings.caFile = file.Value(kCloudSection, cloudkey::kCaFile);
    const std::string portText = file.Value(kCloudSection, cloudkey::kPort);
    const std::int64_t port = WholeNumberOf(portText);
    // A port outside 1–65535 (for example 70000) is dropped, and the CloudSettings default port
    // stays.
    if (port >= 1 && port <= 65535) {
        settings.port = static_cast<int>(port);
    }
    return settings;
}

bool SaveCloudSettings(const std::string& settingsPath, const CloudSettings& settings) {
    // Only these four keys are written; caFile and the upload code are loaded but never saved
    // here.
    const std::vector<IniEntry> entries = {
        {std::string(kCloudSection), std::string(cloudkey::kHost), settings.host},
        {std::string(kCloudSection), std::string(cloudkey::kPort), FormatNumber(settings.port)},
        {std::string(kCloudSection), std::string(cloudkey::kDatabase), settings.database},
        {std::string(kCloudSection), std::string(cloudkey::kUser), settings.user},
    };
    return IniFile::WriteValues(settingsPath, entries);
}

std::string CloudUploadCode(const std::string& settingsPath) {
    const std::optional<std::string> code =
        IniFile::Load(settingsPath).Find(kCloudSection, cloudkey::kUploadCode);
    // Find tells a missing key from an empty one: an upload code present but empty is returned as
    // "", and only an absent key gives kDefaultUploadCode.
    return code ? *code : std::string(kDefaultUploadCode);
}

std::string CloudPasswordFromEnvironment() {
    const char* value = std::getenv(kCloudPasswordVariable);
    // An unset variable gives the empty password.
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace fs
