/*
 * Builds the ranking tab page from its Designer form and hands out its fund table view and two
 * edit boxes. These widgets stay owned by the page.
 */
#include "pages/RankingPage.h"

#include "ui_RankingPage.h"

#include <QLineEdit>
#include <QTableView>

namespace fs::gui {

RankingPage::RankingPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::RankingPage>()) {
    ui_->setupUi(this);
}

RankingPage::~RankingPage() = default;

QTableView* RankingPage::fundList() const {
    return ui_->超级列表框2;
}

QLineEdit* RankingPage::listCountEdit() const {
    return ui_->编辑框_列表总数;
}

QLineEdit* RankingPage::marketIndexEdit() const {
    return ui_->编辑框_市场指数;
}

} // namespace fs::gui
