#include "shell/UpdateLauncher.h"

#include "shell/MessageBoxes.h"

#include <QFileInfo>
#include <QProcess>

namespace fs::gui {

namespace {

void ShowUpdaterMissing(QWidget* parent) {
    ShowMessageBox(QStringLiteral("未找到升级程序 updata，请到项目主页下载最新版本。"),
                   QStringLiteral("友情提醒:"), BoxButtons::Ok, BoxIcon::Warning, parent);
}

} // namespace

QString UpdaterPath(const QString& programDirectory) {
    return programDirectory + QStringLiteral("/updata");
}

bool LaunchUpdater(const QString& programDirectory, QWidget* parent) {
    const QString path = UpdaterPath(programDirectory);
    const QFileInfo info(path);
    // A silent failure would leave the user clicking again and again, so a
    // missing updater is reported even though nothing else depends on it.
    if (!info.isFile() || !info.isExecutable()) {
        ShowUpdaterMissing(parent);
        return false;
    }
    if (!QProcess::startDetached(path, {}, programDirectory)) {
        ShowUpdaterMissing(parent);
        return false;
    }
    return true;
}

} // namespace fs::gui
