/*
 * Builds the stock rating tab page from its designer form, which the page owns.
 */
#include "pages/StockRatingPage.h"

#include "ui_StockRatingPage.h"

namespace fs::gui {

StockRatingPage::StockRatingPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::StockRatingPage>()) {
    ui_->setupUi(this);
}

StockRatingPage::~StockRatingPage() = default;

} // namespace fs::gui
