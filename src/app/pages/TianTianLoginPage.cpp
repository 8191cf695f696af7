/*
 * Builds this login tab page from its designer form, which the page owns.
 */
#include "pages/TianTianLoginPage.h"

#include "ui_TianTianLoginPage.h"

namespace fs::gui {

TianTianLoginPage::TianTianLoginPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TianTianLoginPage>()) {
    ui_->setupUi(this);
}

TianTianLoginPage::~TianTianLoginPage() = default;

} // namespace fs::gui
