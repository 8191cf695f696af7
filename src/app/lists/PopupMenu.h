#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace fs::gui {

// A popup menu whose items are identified by their 1-based position.
struct PopupMenuItems {
    QString title;     // shown by some styles; empty for none
    QStringList items; // in order; item i has identifier i + 1
    // Separators stand between the items from this identifier on (one before
    // each later item); 0 for none.
    int firstSeparatedItem = 0;
};

// Shows the menu at `globalPos` (owned by `owner`), waits for the choice and
// gives the identifier of the chosen item, 0 when the menu was dismissed.
// UI thread.
int ChoosePopupMenuItem(QWidget* owner, const PopupMenuItems& entries, const QPoint& globalPos);

// --- Test seam -----------------------------------------------------------

// Queues the choices of the next menus and starts recording every menu
// asked for. Once the queue is used up, menus are dismissed (0) without
// waiting for a human, until ResetPopupMenuSeam().
void SetNextPopupMenuChoices(std::vector<int> ids);

// The menus asked for since recording started, oldest first.
std::vector<PopupMenuItems> ShownPopupMenus();

// Forgets queued choices and recorded menus and stops recording.
void ResetPopupMenuSeam();

} // namespace fs::gui
