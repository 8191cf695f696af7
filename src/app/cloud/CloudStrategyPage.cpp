/*
 * Builds tab page 16 from its generated form, which the page owns through ui_.
 */
#include "cloud/CloudStrategyPage.h"

#include "ui_CloudStrategyPage.h"

namespace fs::gui {

CloudStrategyPage::CloudStrategyPage(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::CloudStrategyPage>()) {
    ui_->setupUi(this);
}

CloudStrategyPage::~CloudStrategyPage() = default;

} // namespace fs::gui
