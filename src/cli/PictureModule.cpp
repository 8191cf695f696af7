/*
 * Loads the drawing module once through LoadCliModuleOnce and hands out canvases from it.
 * MakePictureCanvas turns a failed load into one error line naming the command, so callers only
 * need to check for nullptr.
 */
#include "cli/PictureModule.h"

#include "analysis/ChartCanvas.h"
#include "cli/CliModule.h"

namespace fs::cli {

const PictureFunctions* LoadPictureModule(std::string* error) {
    return LoadCliModuleOnce<PictureFunctions>("fundscorer-pictures.so", "fundscorer_picture_functions",
                                               error);
}

std::unique_ptr<ChartCanvas> MakePictureCanvas(int width, int height, std::string_view command,
                                               std::ostream& err) {
    std::string error;
    const PictureFunctions* pictures = LoadPictureModule(&error);
    if (pictures == nullptr) {
        err << "fundscorer-cli " << command << ": cannot draw: " << error << "\n";
        return nullptr;
    }
    // The canvas comes straight from the module's own function.
    return pictures->makeCanvas(width, height);
}

} // namespace fs::cli
