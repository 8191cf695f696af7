#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

class QCoreApplication;

namespace fs {
class ChartCanvas;
}

// Drawing a chart into a PNG needs QtGui and the two dozen libraries behind
// it (fonts, X11, OpenGL…); linked into the program, every command would
// load them at start-up, a plain `score` included, for twice its start-up
// time. They live in a module of their own instead, fundscorer-pictures.so
// beside the program (or in its library folder once installed), loaded only
// by a command that draws.
namespace fs::cli {

struct PictureFunctions {
    // The application a drawing program needs (fonts for the texts), off
    // screen.
    std::unique_ptr<QCoreApplication> (*makeApplication)(int& argc, char** argv);
    // An empty chart of the size.
    std::unique_ptr<ChartCanvas> (*makeCanvas)(int width, int height);
    // False when the file cannot be written.
    bool (*savePng)(const ChartCanvas& canvas, const std::string& path);
};

// The module's functions, loaded on first use; nullptr when it cannot be
// loaded, `error` then saying why.
const PictureFunctions* LoadPictureModule(std::string* error = nullptr);

// A canvas from the module, or nullptr after telling `err` why there is
// none ("fundscorer-cli <command>: cannot draw: …").
std::unique_ptr<ChartCanvas> MakePictureCanvas(int width, int height, std::string_view command,
                                               std::ostream& err);

} // namespace fs::cli

// The one symbol the module exports.
extern "C" const fs::cli::PictureFunctions* fundscorer_picture_functions();
