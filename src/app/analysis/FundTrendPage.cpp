/*
 * Builds the fund-trend tab from its Designer form; the form object lives as long as the page
 * does.
 */
#include "analysis/FundTrendPage.h"

#include "ui_FundTrendPage.h"

namespace fs::gui {

FundTrendPage::FundTrendPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::FundTrendPage>()) {
    ui_->setupUi(this);
}

FundTrendPage::~FundTrendPage() = default;

} // namespace fs::gui
