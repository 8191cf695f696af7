/*
 * Builds this login tab page from its designer form, which the page owns.
 */
#include "pages/TonghuashunLoginPage.h"

#include "ui_TonghuashunLoginPage.h"

namespace fs::gui {

TonghuashunLoginPage::TonghuashunLoginPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TonghuashunLoginPage>()) {
    ui_->setupUi(this);
}

TonghuashunLoginPage::~TonghuashunLoginPage() = default;

} // namespace fs::gui
