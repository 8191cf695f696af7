/*
 * Builds the holdings tab from its Designer form; the form object lives as long as the page does.
 */
#include "analysis/HoldingsPage.h"

#include "ui_HoldingsPage.h"

namespace fs::gui {

HoldingsPage::HoldingsPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::HoldingsPage>()) {
    ui_->setupUi(this);
}

HoldingsPage::~HoldingsPage() = default;

} // namespace fs::gui
