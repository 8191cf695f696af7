#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace fs::test {

// Gives a GUI test process its own folders inside `root`: the runtime folder
// the single-instance guard reads (private, as the system's is) and the data
// folder `home`; and no session bus, so the keyring is unavailable, as on a
// machine without one. Call before the application object exists.
inline bool UseOwnFolders(const QTemporaryDir& root, const QString& home) {
    if (!root.isValid()) {
        return false;
    }
    const QString runtime = root.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("FUNDSCORER_HOME", home.toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    return true;
}

} // namespace fs::test
