#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

// For the window's tests, which know where the program was built
// (FUNDSCORER_APP_PATH): the other programs are built beside it.
namespace fs::test {

inline QString ProgramBesideApp(const QString& relativePath) {
    return QFileInfo(QStringLiteral(FUNDSCORER_APP_PATH)).dir().filePath(relativePath);
}

// Starts the fundscorer-fixtures program with `arguments`, writing its
// addresses into the settings file `settingsPath`, and returns once the file
// points at it (the program then prints the file's path). An empty text on
// success, else what went wrong.
inline QString StartFixtureProgram(QProcess& process, const QString& settingsPath,
                                   const QStringList& arguments, int waitMs) {
    const QString program = ProgramBesideApp(QStringLiteral("../fixtures/fundscorer-fixtures"));
    if (!QFileInfo::exists(program)) {
        return QStringLiteral("build fundscorer-fixtures first");
    }
    process.start(program, arguments + QStringList{QStringLiteral("--settings"), settingsPath});
    if (!process.waitForStarted(waitMs)) {
        return QStringLiteral("fundscorer-fixtures did not start");
    }
    QByteArray printed;
    while (!printed.contains('\n') && process.waitForReadyRead(waitMs)) {
        printed += process.readAllStandardOutput();
    }
    if (printed.trimmed() != QFile::encodeName(settingsPath)) {
        return QString::fromLocal8Bit(process.readAllStandardError());
    }
    return {};
}

} // namespace fs::test
