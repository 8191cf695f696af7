#include <QCoreApplication>
#include <gtest/gtest.h>

// Core tests may use Qt's core classes (file system, standard paths), which
// want an application object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
