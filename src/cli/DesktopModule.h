#pragma once

#include "alerts/Alert.h"

#include <optional>
#include <string>
#include <vector>

// The desktop's services — notifications on the session bus, the keyring —
// need QtDBus, QtKeychain and the dozen libraries behind them (libsystemd,
// libgcrypt…): in a module of their own, fundscorer-desktop.so, loaded only
// by a command that notifies or reads a stored password, every other command
// starts without them.
namespace fs::cli {

struct DesktopFunctions {
    // Whether a notification service runs (or can be started) on the bus.
    bool (*notificationsAvailable)();
    // Shows each alert as a notification; how many the service took.
    int (*notify)(const std::vector<alerts::Alert>& alerts);
    // The stored password of the keyring entry, waiting for the keyring a
    // few seconds at most; nullopt when nothing is stored or there is no
    // keyring.
    std::optional<std::string> (*readPassword)(const char* key);
};

// The module's functions, loaded on first use; nullptr when it cannot be
// loaded, `error` then saying why.
const DesktopFunctions* LoadDesktopModule(std::string* error = nullptr);

} // namespace fs::cli

// The one symbol the module exports.
extern "C" const fs::cli::DesktopFunctions* fundscorer_desktop_functions();
