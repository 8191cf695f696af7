#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace fs::test {

// The threads alive in this process whose name starts with `prefix`.
inline int ThreadsAlive(const QByteArray& prefix) {
    int alive = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed().startsWith(prefix)) {
            ++alive;
        }
    }
    return alive;
}

} // namespace fs::test
