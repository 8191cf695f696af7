/*
 * Places settings rows built in code into whichever form or grid layout holds an anchor control,
 * finding that layout by a recursive walk of the parent's layout tree.
 */
#include "shell/SettingsRows.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace fs::gui {

// Depth-first search: direct items are checked before later siblings, and the innermost layout
// holding the widget is returned.
QLayout* LayoutHolding(QLayout* layout, QWidget* widget) {
    if (layout == nullptr) {
        return nullptr;
    }
    for (int k = 0; k < layout->count(); ++k) {
        QLayoutItem* item = layout->itemAt(k);
        if (item->widget() == widget) {
            return layout;
        }
        if (QLayout* found = LayoutHolding(item->layout(), widget)) {
            return found;
        }
    }
    return nullptr;
}

// When the holding layout is neither a form nor a grid, nothing is added and the widgets keep no
// layout.
void AddSettingsRow(QWidget& anchor, QLabel* label, QLineEdit* box, QPushButton* button) {
    QLayout* holder = LayoutHolding(anchor.parentWidget()->layout(), &anchor);
    if (auto* form = qobject_cast<QFormLayout*>(holder)) {
        // One row for both keeps the page within the window's smallest height.
        auto* row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(button);
        row->addStretch(1);
        form->addRow(label, row);
    } else if (auto* grid = qobject_cast<QGridLayout*>(holder)) {
        // Example: anchor at column 1 in a grid of 5 rows gives the label at (5,0), the box at
        // (5,1), and the button at (6,0) spanning 2 columns.
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(grid->indexOf(&anchor), &row, &column, &rowSpan, &columnSpan);
        const int next = grid->rowCount();
        grid->addWidget(label, next, std::max(column - 1, 0));
        grid->addWidget(box, next, column);
        grid->addWidget(button, next + 1, std::max(column - 1, 0), 1, 2);
    }
}

} // namespace fs::gui
