#include "cli/DesktopModule.h"

#include "cli/CliModule.h"

namespace fs::cli {

namespace {

struct Loaded {
    const DesktopFunctions* functions = nullptr;
    std::string error;
};

Loaded Load() {
    Loaded loaded;
    loaded.functions = static_cast<const DesktopFunctions*>(
        LoadCliModule("fundscorer-desktop.so", "fundscorer_desktop_functions", loaded.error));
    return loaded;
}

} // namespace

const DesktopFunctions* LoadDesktopModule(std::string* error) {
    static const Loaded loaded = Load();
    if (error != nullptr) {
        *error = loaded.error;
    }
    return loaded.functions;
}

} // namespace fs::cli
