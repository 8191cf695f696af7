/*
 * Finds a shared module next to the running executable, located through /proc/self/exe, or in a
 * folder given relative to it. It opens the module with dlopen, looks up the named entry function
 * and calls it to obtain a function table. The first candidate that exists, opens and returns a
 * non-null table wins. The error string keeps the reason of the last candidate that failed.
 */
#include "cli/CliModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

namespace fs::cli {

namespace {

// Beside the program (the build folder), then where an install puts it.
std::vector<std::filesystem::path> ModuleCandidates(const char* fileName) {
    // The error_code overload does not throw; if the link cannot be read there are no candidates,
    // so the caller reports the file as missing.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const std::filesystem::path folder = program.parent_path();
    return {folder / fileName, folder / FUNDSCORER_MODULES_FROM_BINDIR / fileName};
}

} // namespace

const void* LoadCliModule(const char* fileName, const char* entry, std::string& error) {
    error.clear();
    for (const std::filesystem::path& candidate : ModuleCandidates(fileName)) {
        if (!std::filesystem::exists(candidate)) {
            continue;
        }
        // Never closed: what the module made may live as long as the program.
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* reason = dlerror();
            error = reason != nullptr ? reason : candidate.string();
            continue;
        }
        using Entry = const void* (*)();
        const auto function = reinterpret_cast<Entry>(dlsym(module, entry));
        // A missing entry symbol and an entry that returns nullptr both lead to the same message,
        // and the next candidate is tried.
        if (const void* table = function != nullptr ? function() : nullptr) {
            error.clear();
            return table;
        }
        error = candidate.string() + " is not the module the program needs";
    }
    // Still empty only when no candidate file existed at all.
    if (error.empty()) {
        error = std::string(fileName) + " is missing beside the program";
    }
    return nullptr;
}

} // namespace fs::cli
