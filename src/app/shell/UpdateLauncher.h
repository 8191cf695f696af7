#pragma once

#include <QString>

class QWidget;

namespace fs::gui {

// Where the separate updater program is expected: beside the executable.
QString UpdaterPath(const QString& programDirectory);

// Starts the updater found in `programDirectory` as a detached process, with
// no arguments and no shell. When it is missing or cannot be started the user
// is told so in a message box (owned by `parent`) and false is returned.
bool LaunchUpdater(const QString& programDirectory, QWidget* parent);

} // namespace fs::gui
