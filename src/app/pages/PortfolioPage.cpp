/*
 * Builds the portfolio tab page from its Designer form, whose widgets ui_ holds.
 */
#include "pages/PortfolioPage.h"

#include "ui_PortfolioPage.h"

namespace fs::gui {

PortfolioPage::PortfolioPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::PortfolioPage>()) {
    ui_->setupUi(this);
}

PortfolioPage::~PortfolioPage() = default;

} // namespace fs::gui
