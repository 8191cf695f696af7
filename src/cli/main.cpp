#include "cli/CliCommands.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fundscorer"));
    return fs::cli::RunCli(argc, argv, std::cout, std::cerr);
}
