#include "cli/CliCommands.h"
#include "cli/PictureModule.h"

#include <QCoreApplication>

#include <iostream>
#include <memory>

int main(int argc, char** argv) {
    // Charts are drawn off screen; their texts need the GUI application's
    // fonts, never a display. The picture module brings that application;
    // without the module the drawing command says so itself.
    std::unique_ptr<QCoreApplication> app;
    if (fs::cli::CliDrawsPictures(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (const fs::cli::PictureFunctions* pictures = fs::cli::LoadPictureModule()) {
            app = pictures->makeApplication(argc, argv);
        }
    }
    if (!app) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("fundscorer"));
    fs::cli::InstallAlertListener();
    return fs::cli::RunCli(argc, argv, std::cout, std::cerr);
}
