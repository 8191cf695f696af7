#pragma once

#include <QString>

#include <memory>

class QLockFile;
class QWidget;

namespace fs::gui {

// Keeps a second copy of the program from running next to the first one for
// the same user. The guard is a lock file in the user's runtime directory;
// a copy that crashed leaves a stale lock that the next copy takes over.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance(); // releases the guard
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when no other copy runs; the guard is then held until release()
    // or destruction. Calling it again while holding answers true.
    bool tryAcquire();
    void release();
    bool isHeld() const;

    // The program's fixed 32-character guard name, the same in every copy.
    static QString guardName();

    // Where the lock file lives.
    static QString lockFilePath();

private:
    std::unique_ptr<QLockFile> lock_;
};

// Tells the user that the program already runs ("禁止重复运行！", OK only).
void ShowAlreadyRunningMessage(QWidget* parent = nullptr);

} // namespace fs::gui
