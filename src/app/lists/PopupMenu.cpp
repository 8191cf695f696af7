/*
 * Shows a popup menu and returns the 1-based identifier of the chosen item. A process-wide test
 * seam, once activated, replaces the real menu with queued answers and records each menu asked
 * for.
 */
#include "lists/PopupMenu.h"

#include <QAction>
#include <QMenu>

#include <deque>

namespace fs::gui {

namespace {

// Function-local static, created on first use and reset by assigning a fresh value.
struct PopupMenuSeam {
    bool active = false;
    std::deque<int> choices;
    std::vector<PopupMenuItems> shown;
};

PopupMenuSeam& Seam() {
    static PopupMenuSeam seam;
    return seam;
}

} // namespace

int ChoosePopupMenuItem(QWidget* owner, const PopupMenuItems& entries, const QPoint& globalPos) {
    // While the seam is active, no QMenu is ever shown.
    if (PopupMenuSeam& seam = Seam(); seam.active) {
        seam.shown.push_back(entries);
        if (seam.choices.empty()) {
            return 0;
        }
        const int id = seam.choices.front();
        seam.choices.pop_front();
        // A queued id outside 1..item count becomes 0; for example, 3 for a two-item menu.
        return id >= 1 && id <= entries.items.size() ? id : 0;
    }

    QMenu menu(entries.title, owner);
    for (int i = 0; i < entries.items.size(); ++i) {
        const int id = i + 1;
        // With firstSeparatedItem 2 and 4 items, separators go before items 3 and 4.
        if (entries.firstSeparatedItem > 0 && id > entries.firstSeparatedItem) {
            menu.addSeparator();
        }
        menu.addAction(entries.items.at(i))->setData(id);
    }
    const QAction* chosen = menu.exec(globalPos);
    // The id travels as action data; a dismissed menu returns null, giving 0.
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

void SetNextPopupMenuChoices(std::vector<int> ids) {
    PopupMenuSeam& seam = Seam();
    seam.active = true;
    seam.choices.assign(ids.begin(), ids.end());
}

std::vector<PopupMenuItems> ShownPopupMenus() {
    return Seam().shown;
}

void ResetPopupMenuSeam() {
    Seam() = PopupMenuSeam{};
}

} // namespace fs::gui
