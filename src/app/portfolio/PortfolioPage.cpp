#include "portfolio/PortfolioPage.h"

#include "ui_PortfolioPage.h"

#include <QTimer>

namespace fs::gui {

PortfolioPage::PortfolioPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::PortfolioPage>()) {
    ui_->setupUi(this);
    // Created stopped; the page-change rule gives it an interval.
    auto* refreshTimer = new QTimer(this);
    refreshTimer->setObjectName(QStringLiteral("时钟_我的收益"));
    refreshTimer->setInterval(0);
}

PortfolioPage::~PortfolioPage() = default;

} // namespace fs::gui
