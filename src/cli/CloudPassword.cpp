#include "cli/CloudPassword.h"

#include "platform/PasswordKeyring.h"

namespace fs::cli {

void FillCloudPassword(CloudSettings& settings) {
    settings.password = CloudPasswordFromEnvironment();
    if (!settings.password.empty() || !settings.IsConfigured()) {
        return;
    }
    if (const std::optional<QString> stored =
            PasswordKeyring::ReadAndWait(PasswordKeyring::kCloudDatabaseKey)) {
        settings.password = stored->toStdString();
    }
}

} // namespace fs::cli
