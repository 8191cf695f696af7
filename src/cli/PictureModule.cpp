#include "cli/PictureModule.h"

#include "analysis/ChartCanvas.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <vector>

namespace fs::cli {

namespace {

constexpr const char* kModuleName = "fundscorer-pictures.so";

// Beside the program (the build folder), then where an install puts it.
std::vector<std::filesystem::path> ModuleCandidates() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const std::filesystem::path folder = program.parent_path();
    return {folder / kModuleName, folder / FUNDSCORER_PICTURES_FROM_BINDIR / kModuleName};
}

struct Loaded {
    const PictureFunctions* functions = nullptr;
    std::string error;
};

Loaded Load() {
    Loaded loaded;
    for (const std::filesystem::path& candidate : ModuleCandidates()) {
        if (!std::filesystem::exists(candidate)) {
            continue;
        }
        // Never closed: the application and the canvases it makes live on.
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* reason = dlerror();
            loaded.error = reason != nullptr ? reason : candidate.string();
            continue;
        }
        using Entry = const PictureFunctions* (*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(module, "fundscorer_picture_functions"));
        loaded.functions = entry != nullptr ? entry() : nullptr;
        if (loaded.functions != nullptr) {
            loaded.error.clear();
            return loaded;
        }
        loaded.error = candidate.string() + " is not the picture module";
    }
    if (loaded.error.empty()) {
        loaded.error = std::string(kModuleName) + " is missing beside the program";
    }
    return loaded;
}

} // namespace

const PictureFunctions* LoadPictureModule(std::string* error) {
    static const Loaded loaded = Load();
    if (error != nullptr) {
        *error = loaded.error;
    }
    return loaded.functions;
}

std::unique_ptr<ChartCanvas> MakePictureCanvas(int width, int height, std::string_view command,
                                               std::ostream& err) {
    std::string error;
    const PictureFunctions* pictures = LoadPictureModule(&error);
    if (pictures == nullptr) {
        err << "fundscorer-cli " << command << ": cannot draw: " << error << "\n";
        return nullptr;
    }
    return pictures->makeCanvas(width, height);
}

} // namespace fs::cli
