#include "cli/CliCommands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <iostream>
#include <memory>

int main(int argc, char** argv) {
    // Charts are drawn off screen; their texts need the GUI application's
    // fonts, never a display.
    std::unique_ptr<QCoreApplication> app;
    if (fs::cli::CliDrawsPictures(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("fundscorer"));
    fs::cli::InstallAlertListener();
    return fs::cli::RunCli(argc, argv, std::cout, std::cerr);
}
