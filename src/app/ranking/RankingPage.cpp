#include "ranking/RankingPage.h"

#include "ui_RankingPage.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>

#include <algorithm>

namespace fs::gui {

namespace {

// The longest text the market index can take: the whole composite scores of
// 50 funds summed as a 32-bit integer, divided by 50.
const QString kWidestMarketIndex = QStringLiteral("-42949672.96");

// The width at which a line edit shows `text` whole: the text, the edit's
// own margins and the style's frame.
int WidthShowing(const QLineEdit& box, const QString& text) {
    constexpr int kInnerMargins = 2 * 2 + 1; // the edit's side margins and its cursor
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth =
        box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    const QMargins margins = box.textMargins();
    const int inner =
        box.fontMetrics().horizontalAdvance(text) + kInnerMargins + margins.left() + margins.right();
    return box.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, box.height()), &box)
        .width();
}

} // namespace

RankingPage::RankingPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::RankingPage>()) {
    ui_->setupUi(this);
    // However small the window, the market index never loses a digit.
    QLineEdit* index = ui_->编辑框_市场指数;
    const int least = WidthShowing(*index, kWidestMarketIndex);
    index->setMinimumWidth(least);
    index->setMaximumWidth(std::max(least, index->maximumWidth()));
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
