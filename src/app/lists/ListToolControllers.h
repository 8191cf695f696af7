#pragma once

class QObject;
class QTabWidget;

namespace fs::gui {

// Installs the controllers of the list tools, the batch-query page and the
// my-query code file on the main window's tab control; `owner` owns them.
// Call after the fund lists are attached to their views.
void InstallListToolControllers(QObject& owner, QTabWidget& pages);

} // namespace fs::gui
