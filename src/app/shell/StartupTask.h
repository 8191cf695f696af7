#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace fs::gui {

// The start-up work that runs once, on its own thread, while the main window
// is already usable. Each step either runs on the task's thread (waits that
// must not hold up the window) or is handed to the UI thread (anything that
// touches controls or shared state). The UI-thread steps run there in the
// order given, and finished() is emitted there after the last of them. The
// task thread never waits for the UI thread, so the UI thread may wait for
// the task without deadlock.
class StartupTask : public QObject {
    Q_OBJECT

public:
    enum class Where { UiThread, TaskThread };
    struct Step {
        Where where;
        std::function<void()> run;
    };

    explicit StartupTask(std::vector<Step> steps, QObject* parent = nullptr);
    // Drops the steps not yet run and waits for the thread.
    ~StartupTask() override;

    // Starts the thread; a second call does nothing.
    void start();
    // Drops the remaining steps (a step already running completes) and waits
    // for the thread. finished() is not emitted afterwards.
    void cancel();

    bool isStarted() const { return started_; }
    bool isFinished() const { return finished_; }

Q_SIGNALS:
    void finished();

private:
    void runSteps();
    void postToUiThread(std::function<void()> step);

    std::vector<Step> steps_;
    std::atomic<bool> cancelled_{false};
    bool started_ = false;
    bool finished_ = false; // UI thread
    std::thread thread_;
};

} // namespace fs::gui
