#pragma once

#include <QSize>

class QWidget;

namespace fs::gui {

// The part of the screen a window may take when it opens: a dialog taller
// or wider than this would hang over the screen's edge on a small display.
inline constexpr double kMostScreenShare = 0.9;

// Resizes `window` to `wanted`, but to at most 90 % of the available area of
// the screen it opens on (the parent's, else the primary screen), and to no
// less than its own minimum size.
void ResizeWithinScreen(QWidget& window, QSize wanted);

} // namespace fs::gui
