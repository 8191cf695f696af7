#include "shell/AppContext.h"
#include "shell/MainWindow.h"
#include "shell/QtTranslations.h"
#include "shell/SingleInstance.h"
#include "trading/BrowserEnvironment.h"

#include <QApplication>

#include <sys/resource.h>

namespace {

// Rankings run on the UI thread and downloads on workers of this process; a
// higher priority keeps both brisk. Only a privileged user may lower the nice value, so a refusal is
// expected and ignored.
void RaiseProcessPriority() {
    constexpr int kHighPriorityNice = -10;
    static_cast<void>(setpriority(PRIO_PROCESS, 0, kHighPriorityNice));
}

} // namespace

int main(int argc, char** argv) {
    fs::gui::PrepareEmbeddedBrowsers();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fundscorer"));
    // Before the first message box, which may be the single-instance one.
    fs::gui::InstallQtTranslations(app);

    fs::gui::SingleInstance instance;
    if (!instance.tryAcquire()) {
        fs::gui::ShowAlreadyRunningMessage();
        return 0;
    }
    RaiseProcessPriority();

    // The process-wide state exists before the window and lives to the end.
    fs::gui::AppContext::Instance();
    fs::gui::MainWindow window;
    window.show();
    QApplication::exec();
    return 0;
}
