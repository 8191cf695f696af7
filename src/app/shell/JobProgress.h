#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

namespace fs::gui {

// The progress window of a long job: not modal (the window stays usable
// while the job runs), never closing or resetting itself, shown at once,
// with a 取消 button. Owned by `parent`; the caller connects `canceled`.
QProgressDialog* OpenJobProgress(QWidget* parent, const QString& objectName, const QString& title);

// Hides the window and lets Qt delete it; `dialog` is null afterwards.
void CloseJobProgress(QPointer<QProgressDialog>& dialog);

} // namespace fs::gui
