#include "shell/SingleInstance.h"

#include "shell/MessageBoxes.h"
#include "toolkit/Hashing.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace fs::gui {

namespace {

// Every copy derives the same guard name from this text; changing it would
// let an old and a new copy run side by side.
constexpr char kGuardSeed[] = "fundscorer: one copy per user";

} // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::guardName() {
    return QString::fromStdString(fs::Md5Hex(kGuardSeed));
}

QString SingleInstance::lockFilePath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return folder + QLatin1Char('/') + guardName() + QStringLiteral(".lock");
}

bool SingleInstance::tryAcquire() {
    if (isHeld()) {
        return true;
    }
    auto lock = std::make_unique<QLockFile>(lockFilePath());
    // Held for the whole run: only a dead owner makes the lock stale, never its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        return false;
    }
    lock_ = std::move(lock);
    return true;
}

void SingleInstance::release() {
    if (lock_) {
        lock_->unlock();
        lock_.reset();
    }
}

bool SingleInstance::isHeld() const {
    return lock_ && lock_->isLocked();
}

void ShowAlreadyRunningMessage(QWidget* parent) {
    ShowMessageBox(QStringLiteral("禁止重复运行！"), QStringLiteral("友情提醒:"), BoxButtons::Ok,
                   BoxIcon::None, parent);
}

} // namespace fs::gui
