#include "cli/PictureModule.h"

#include "analysis/ChartCanvas.h"
#include "cli/CliModule.h"

namespace fs::cli {

namespace {

struct Loaded {
    const PictureFunctions* functions = nullptr;
    std::string error;
};

Loaded Load() {
    Loaded loaded;
    loaded.functions = static_cast<const PictureFunctions*>(
        LoadCliModule("fundscorer-pictures.so", "fundscorer_picture_functions", loaded.error));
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
