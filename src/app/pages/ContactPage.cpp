/*
 * Builds the contact tab page from its Designer form, which ui_ owns.
 */
#include "pages/ContactPage.h"

#include "ui_ContactPage.h"

namespace fs::gui {

ContactPage::ContactPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::ContactPage>()) {
    ui_->setupUi(this);
}

ContactPage::~ContactPage() = default;

} // namespace fs::gui
