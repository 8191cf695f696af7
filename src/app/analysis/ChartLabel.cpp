/*
 * Keeps an ImageCanvas matched to a QLabel's size and shows it as the label's pixmap. Drawing goes
 * through canvas(), which resizes first, and then show() puts the result on the label.
 */
#include "analysis/ChartLabel.h"

#include <QPixmap>

namespace fs::gui {

namespace {
constexpr int kFormWidth = 610;
constexpr int kFormHeight = 216;
} // namespace

ChartLabel::ChartLabel(QLabel* label)
    : label_(label), canvas_(label ? label->width() : kFormWidth, label ? label->height() : kFormHeight) {
    if (label_) {
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

ImageCanvas& ChartLabel::canvas() {
    if (label_ && (label_->width() != canvas_.Width() || label_->height() != canvas_.Height())) {
        canvas_.resize(label_->width(), label_->height());
    }
    return canvas_;
}

void ChartLabel::show() {
    if (label_) {
        label_->setPixmap(QPixmap::fromImage(canvas_.image()));
    }
}

void ChartLabel::clear() {
    canvas().Clear();
    show();
}

} // namespace fs::gui
