#include "shell/StartupTask.h"

#include <QMetaObject>

namespace fs::gui {

StartupTask::StartupTask(std::vector<Step> steps, QObject* parent)
    : QObject(parent), steps_(std::move(steps)) {}

StartupTask::~StartupTask() {
    cancel();
}

void StartupTask::start() {
    if (started_) {
        return;
    }
    started_ = true;
    thread_ = std::thread([this] { runSteps(); });
}

void StartupTask::cancel() {
    cancelled_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void StartupTask::postToUiThread(std::function<void()> step) {
    // Queued to this object, which lives on the UI thread: the calls run in
    // posting order and are dropped with the object.
    QMetaObject::invokeMethod(
        this,
        [this, step = std::move(step)] {
            if (!cancelled_) {
                step();
            }
        },
        Qt::QueuedConnection);
}

void StartupTask::runSteps() {
    for (const Step& step : steps_) {
        if (cancelled_) {
            return;
        }
        if (step.where == Where::TaskThread) {
            step.run();
        } else {
            postToUiThread(step.run);
        }
    }
    postToUiThread([this] {
        finished_ = true;
        Q_EMIT finished();
    });
}

} // namespace fs::gui
