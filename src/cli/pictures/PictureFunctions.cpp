/*
 * Offers the window's chart drawing to the command line as a table of three function pointers,
 * reached through the exported C function fundscorer_picture_functions. The table holds a
 * QGuiApplication factory, an off-screen ImageCanvas of a given size, and a PNG writer.
 */
#include "cli/PictureModule.h"

#include "charts/ImageCanvas.h"

#include <QGuiApplication>

#include <memory>

// The picture module: the chart canvas of the window, for the command line.
namespace fs::cli {

namespace {

std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv) {
    return std::make_unique<QGuiApplication>(argc, argv);
}

std::unique_ptr<ChartCanvas> MakeCanvas(int width, int height) {
    return std::make_unique<ImageCanvas>(width, height);
}

bool SavePng(const ChartCanvas& canvas, const std::string& path) {
    // Only canvases made by MakeCanvas are written; any other ChartCanvas fails the cast and gives
    // false without a file.
    const auto* image = dynamic_cast<const ImageCanvas*>(&canvas);
    return image != nullptr && SaveChartPng(*image, path);
}

constexpr PictureFunctions kFunctions{&MakeApplication, &MakeCanvas, &SavePng};

} // namespace

} // namespace fs::cli

extern "C" __attribute__((visibility("default"))) const fs::cli::PictureFunctions*
fundscorer_picture_functions() {
    return &fs::cli::kFunctions;
}
