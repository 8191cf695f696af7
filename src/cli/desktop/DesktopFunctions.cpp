/*
 * Offers desktop notifications and the password keyring to the command line as a table of three
 * function pointers. The table is reached through the exported, unmangled C function
 * fundscorer_desktop_functions.
 */
#include "alerts/DesktopDelivery.h"
#include "cli/DesktopModule.h"
#include "platform/PasswordKeyring.h"

#include <algorithm>

// The desktop module: notifications and the keyring, for the command line.
namespace fs::cli {

namespace {

bool NotificationsAvailable() {
    return alerts::DesktopNotifier().IsAvailable();
}

int Notify(const std::vector<alerts::Alert>& alerts) {
    // The result counts only the alerts whose delivery returned an id, so 0 means none were shown.
    const auto ids = alerts::NotifyDesktop(alerts, alerts::DesktopNotifier());
    return static_cast<int>(
        std::count_if(ids.begin(), ids.end(), [](const auto& id) { return id.has_value(); }));
}

std::optional<std::string> ReadPassword(const char* key) {
    const std::optional<QString> stored = PasswordKeyring::ReadAndWait(key);
    // The stored QString comes back converted by toStdString, as UTF-8.
    return stored ? std::optional<std::string>(stored->toStdString()) : std::nullopt;
}

constexpr DesktopFunctions kFunctions{&NotificationsAvailable, &Notify, &ReadPassword};

} // namespace

} // namespace fs::cli

extern "C" __attribute__((visibility("default"))) const fs::cli::DesktopFunctions*
fundscorer_desktop_functions() {
    return &fs::cli::kFunctions;
}
