/*
 * Builds the algorithm tab from its generated form, which the page owns, and hands out its two
 * weight sets as fixed arrays of line edits that callers address by index.
 */
#include "ranking/AlgorithmPage.h"

#include "ui_AlgorithmPage.h"

#include <QLineEdit>

namespace fs::gui {

AlgorithmPage::AlgorithmPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::AlgorithmPage>()) {
    ui_->setupUi(this);
}

AlgorithmPage::~AlgorithmPage() = default;

// Index 0 to 7 follows the header's weight order, so index 7 is the total-scale box.
std::array<QLineEdit*, 8> AlgorithmPage::scoreWeightEdits() const {
    return {ui_->编辑框_周, ui_->编辑框_月,   ui_->编辑框_季,   ui_->编辑框_半年,
            ui_->编辑框_年, ui_->编辑框_三年, ui_->编辑框_成立, ui_->编辑框_总分大小};
}

std::array<QLineEdit*, 8> AlgorithmPage::amplitudeWeightEdits() const {
    return {ui_->编辑框_周1, ui_->编辑框_月1,   ui_->编辑框_季1,   ui_->编辑框_半年1,
            ui_->编辑框_年1, ui_->编辑框_三年1, ui_->编辑框_成立1, ui_->编辑框_zf分大小};
}

} // namespace fs::gui
