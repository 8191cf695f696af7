/*
 * Creates and disposes of the progress windows of long jobs.
 */
#include "shell/JobProgress.h"

namespace fs::gui {

QProgressDialog* OpenJobProgress(QWidget* parent, const QString& objectName, const QString& title) {
    auto* dialog = new QProgressDialog(parent); // owned by the parent window
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setCancelButtonText(QStringLiteral("取消"));
    dialog->setWindowModality(Qt::NonModal);
    // Without these two settings, reaching the maximum would hide or reset the window before the
    // job itself ends.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // A value of 0 shows the window at once rather than after Qt's default delay.
    dialog->setMinimumDuration(0);
    return dialog;
}

void CloseJobProgress(QPointer<QProgressDialog>& dialog) {
    if (dialog) {
        dialog->hide();
        // Deferred deletion keeps a dialog that is still inside its own signal from being
        // destroyed under it.
        dialog->deleteLater();
        dialog = nullptr;
    }
}

} // namespace fs::gui
