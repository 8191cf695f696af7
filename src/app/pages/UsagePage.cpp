/*
 * Builds the usage tab page from its designer form, which the page owns.
 */
#include "pages/UsagePage.h"

#include "ui_UsagePage.h"

namespace fs::gui {

UsagePage::UsagePage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::UsagePage>()) {
    ui_->setupUi(this);
}

UsagePage::~UsagePage() = default;

} // namespace fs::gui
