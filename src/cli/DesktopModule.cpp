/*
 * Loads the desktop module at most once, passing its failure reason out through `error` when one
 * is given.
 */
#include "cli/DesktopModule.h"

#include "cli/CliModule.h"

namespace fs::cli {

const DesktopFunctions* LoadDesktopModule(std::string* error) {
    return LoadCliModuleOnce<DesktopFunctions>("fundscorer-desktop.so", "fundscorer_desktop_functions",
                                               error);
}

} // namespace fs::cli
