/*
 * Resolves the folders the program uses. DataDirectory picks the data folder in order: an override
 * set through SetDataDirectoryOverride, then the FUNDSCORER_HOME variable, then the executable's
 * folder when writable, then a per-user folder. DataFilePath joins a name to that folder.
 * ResourcePath looks for a shipped file in a fixed list of folders. The override text is the only
 * shared state, and a mutex guards it.
 */
#include "platform/DataDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>
#include <mutex>

namespace fs {

namespace {

// Empty means no override is set. Read and written only under overrideMutex.
std::mutex overrideMutex;
std::string overridePath;

QString FromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool EnsureWritableDir(const QString& path) {
    if (path.isEmpty() || !QDir().mkpath(path)) {
        return false;
    }
    const QFileInfo info(path);
    return info.isDir() && info.isWritable();
}

} // namespace

void SetDataDirectoryOverride(std::string path) {
    std::lock_guard lock(overrideMutex);
    overridePath = std::move(path);
}

std::string ProgramDirectory() {
    // applicationDirPath needs an application object. Without one, the executable is resolved
    // through /proc/self/exe, and failing that the current directory is used.
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationDirPath().toStdString();
    }
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.canonicalFilePath().isEmpty()
               ? QDir::currentPath().toStdString()
               : QFileInfo(self.canonicalFilePath()).absolutePath().toStdString();
}

std::string DataDirectory() {
    {
        // The lock covers only the read of the override; it is released before the environment is
        // consulted.
        std::lock_guard lock(overrideMutex);
        if (!overridePath.empty()) {
            // The folder is created first; a relative override resolves against the current
            // directory, and the path is cleaned.
            QDir().mkpath(FromUtf8(overridePath));
            return QDir::cleanPath(QDir(FromUtf8(overridePath)).absolutePath()).toStdString();
        }
    }
    if (const char* home = std::getenv("FUNDSCORER_HOME"); home != nullptr && *home != '\0') {
        QDir().mkpath(QString::fromUtf8(home));
        return QDir::cleanPath(QDir(QString::fromUtf8(home)).absolutePath()).toStdString();
    }
    const QString programDir = FromUtf8(ProgramDirectory());
    // The executable's folder is used as it stands when writable, with no sub-folder added.
    if (QFileInfo(programDir).isWritable()) {
        return programDir.toStdString();
    }
    QString userDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Qt can give no generic data location; the home folder's .local/share stands in for it.
    if (userDir.isEmpty()) {
        userDir = QDir::homePath() + QStringLiteral("/.local/share");
    }
    userDir += QStringLiteral("/fundscorer");
    EnsureWritableDir(userDir);
    return userDir.toStdString();
}

std::string DataFilePath(std::string_view name) {
    // Each call resolves the data folder again, including the folder creation.
    return DataDirectory() + "/" + std::string(name);
}

std::string ResourcePath(std::string_view name) {
    const QString file = FromUtf8(name);
    const QString programDir = FromUtf8(ProgramDirectory());
    // The order is the precedence, and the first existing file wins. The "/../share/fundscorer/"
    // entry reaches an installed layout beside bin/, and cleanPath folds the "..".
    const QStringList candidates = {
        programDir + QLatin1Char('/') + file,
        programDir + QStringLiteral("/resources/") + file,
        programDir + QStringLiteral("/../share/fundscorer/") + file,
        QStringLiteral("/usr/local/share/fundscorer/") + file,
        QStringLiteral("/usr/share/fundscorer/") + file,
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate)) {
            return QDir::cleanPath(candidate).toStdString();
        }
    }
    return {};
}

} // namespace fs
