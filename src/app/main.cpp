#include "MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fundscorer"));
    fs::gui::MainWindow window;
    window.show();
    return QApplication::exec();
}
