#pragma once

#include <string>

// Libraries only a few commands need live in modules of their own beside the
// program (or in its library folder once installed): linked into it, every
// command — a plain `score` included — would load them at start-up.
namespace fs::cli {

// The table of functions module `fileName` hands out through its one
// exported symbol `entry`, loaded on first use and never unloaded; nullptr
// when it cannot be loaded, `error` then saying why.
const void* LoadCliModule(const char* fileName, const char* entry, std::string& error);

// The same, typed, loaded once per table type whatever the callers.
template <typename Functions>
const Functions* LoadCliModuleOnce(const char* fileName, const char* entry, std::string* error) {
    struct Loaded {
        const Functions* functions = nullptr;
        std::string error;
    };
    static const Loaded loaded = [&] {
        Loaded result;
        result.functions = static_cast<const Functions*>(LoadCliModule(fileName, entry, result.error));
        return result;
    }();
    if (error != nullptr) {
        *error = loaded.error;
    }
    return loaded.functions;
}

} // namespace fs::cli
