#pragma once

#include "charts/ImageCanvas.h"

#include <QLabel>
#include <QPointer>

namespace fs::gui {

// A canvas of the window (画板1, 画板2): the drawing lives in an image the
// size of the label and is shown as its picture after every change.
class ChartLabel {
public:
    explicit ChartLabel(QLabel* label);

    // The canvas at the label's current size (what is drawn stays).
    ImageCanvas& canvas();
    // Shows what was drawn.
    void show();
    void clear();

private:
    QPointer<QLabel> label_;
    ImageCanvas canvas_;
};

} // namespace fs::gui
