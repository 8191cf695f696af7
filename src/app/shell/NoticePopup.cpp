#include "shell/NoticePopup.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <mutex>

namespace fs::gui {

namespace {

// The registered window. The pointer is only dereferenced on the UI thread;
// other threads merely ask whether one exists. QPointer clears itself when
// the window is destroyed, so a dead window is never reached.
std::mutex registrationMutex;
QPointer<NoticeWindow> registeredWindow;

bool OnUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

bool HasNoticeWindow() {
    std::lock_guard lock(registrationMutex);
    return !registeredWindow.isNull();
}

void StartOnUiThread(int durationMs, const QString& text, int sound) {
    NoticeWindow* window = RegisteredNoticeWindow();
    if (window == nullptr) {
        return;
    }
    window->startNotice(text, durationMs, sound);
}

} // namespace

void RegisterNoticeWindow(NoticeWindow* window) {
    std::lock_guard lock(registrationMutex);
    registeredWindow = window;
}

NoticeWindow* RegisteredNoticeWindow() {
    std::lock_guard lock(registrationMutex);
    return registeredWindow.data();
}

void ShowNotice(int durationMs, const QString& text, int sound) {
    if (!HasNoticeWindow()) {
        return;
    }
    const int waitMs = durationMs / 2;
    if (OnUiThread()) {
        StartOnUiThread(durationMs, text, sound);
        WaitPumping(waitMs);
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return;
    }
    // The window belongs to the UI thread: hand it the work and let this
    // thread simply sit out its half of the time.
    QMetaObject::invokeMethod(
        app, [durationMs, text, sound] { StartOnUiThread(durationMs, text, sound); }, Qt::QueuedConnection);
    if (waitMs > 0) {
        QThread::msleep(static_cast<unsigned long>(waitMs));
    }
}

void WaitPumping(int ms) {
    if (QCoreApplication::instance() == nullptr) {
        if (ms > 0) {
            QThread::msleep(static_cast<unsigned long>(ms));
        }
        return;
    }
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    // A coarse timer may fire a little early; the caller is promised the full time.
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(ms > 0 ? ms : 0);
    loop.exec(QEventLoop::AllEvents);
}

} // namespace fs::gui
