#include "pages/RankingPage.h"

#include "ui_RankingPage.h"

namespace fs::gui {

RankingPage::RankingPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::RankingPage>()) {
    ui_->setupUi(this);
}

RankingPage::~RankingPage() = default;

} // namespace fs::gui
