#pragma once

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace fs::gui {

// The layout below `layout` that holds `widget`, searched through nested
// layouts; nullptr when none does.
QLayout* LayoutHolding(QLayout* layout, QWidget* widget);

// Adds a settings row made in code to the page of `anchor` (a box of the
// settings form), in the layout that holds it: the label, then the box and a
// button beside it (in a grid, the button goes on the row after).
void AddSettingsRow(QWidget& anchor, QLabel* label, QLineEdit* box, QPushButton* button);

} // namespace fs::gui
