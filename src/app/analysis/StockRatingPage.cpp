/*
 * Builds tab page 14 from its generated form and adds a timer named 时钟_评级, parented to the page,
 * with interval 0 and not started here.
 */
#include "analysis/StockRatingPage.h"

#include "ui_StockRatingPage.h"

#include <QTimer>

namespace fs::gui {

StockRatingPage::StockRatingPage(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::StockRatingPage>()) {
    ui_->setupUi(this);
    // Defined with interval 0 and not started.
    auto* ratingTimer = new QTimer(this);
    ratingTimer->setObjectName(QStringLiteral("时钟_评级"));
    ratingTimer->setInterval(0);
}

StockRatingPage::~StockRatingPage() = default;

} // namespace fs::gui
