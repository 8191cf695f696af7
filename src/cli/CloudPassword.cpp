/*
 * Takes the password from the environment. Only when that is empty and the settings name a server
 * does it load the desktop module and read the keyring entry; otherwise the password stays as
 * found.
 */
#include "cli/CloudPassword.h"

#include "cli/DesktopModule.h"
#include "platform/PasswordKeyring.h"

namespace fs::cli {

void FillCloudPassword(CloudSettings& settings) {
    settings.password = CloudPasswordFromEnvironment();
    if (!settings.password.empty() || !settings.IsConfigured()) {
        return;
    }
    const DesktopFunctions* desktop = LoadDesktopModule();
    if (const std::optional<std::string> stored =
            desktop != nullptr ? desktop->readPassword(PasswordKeyring::kCloudDatabaseKey) : std::nullopt) {
        settings.password = *stored;
    }
}

} // namespace fs::cli
