#include "trading/TianTianLoginPage.h"

#include "ui_TianTianLoginPage.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QTimer>

namespace fs::gui {

TianTianLoginPage::TianTianLoginPage(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TianTianLoginPage>()) {
    ui_->setupUi(this);

    // Started by the holdings reader; it slows down once it has found the holdings page.
    holdingsTimer_ = new QTimer(this);
    holdingsTimer_->setObjectName(QStringLiteral("时钟4"));
    holdingsTimer_->setInterval(1000);
}

TianTianLoginPage::~TianTianLoginPage() = default;

QFrame* TianTianLoginPage::browserFrame() const {
    return ui_->LumoWeb浏览器3;
}

QPlainTextEdit* TianTianLoginPage::holdingsBox() const {
    return ui_->编辑框_天天基金持仓;
}

QPlainTextEdit* TianTianLoginPage::pageSourceBox() const {
    return ui_->编辑框_天天基金网页源码;
}

QPlainTextEdit* TianTianLoginPage::popularityLog() const {
    return ui_->编辑框_测试1;
}

} // namespace fs::gui
