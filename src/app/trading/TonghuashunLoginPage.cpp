/*
 * Builds the Tonghuashun login tab from its designer form and hands out its browser frame,
 * credential fields and held-code box by role, so callers never need the form's object names.
 */
#include "trading/TonghuashunLoginPage.h"

#include "ui_TonghuashunLoginPage.h"

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace fs::gui {

TonghuashunLoginPage::TonghuashunLoginPage(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TonghuashunLoginPage>()) {
    ui_->setupUi(this);

    // The window-wide one-second clock lives on this page; the main window
    // starts it.
    clockTimer_ = new QTimer(this);
    // Other code finds this timer through the window by this object name, so renaming it breaks
    // that lookup.
    clockTimer_->setObjectName(QStringLiteral("时钟2"));
    clockTimer_->setInterval(1000);
}

TonghuashunLoginPage::~TonghuashunLoginPage() = default;

QFrame* TonghuashunLoginPage::browserFrame() const {
    return ui_->LumoWeb浏览器1;
}

QLineEdit* TonghuashunLoginPage::accountEdit() const {
    return ui_->编辑框_同花顺_账号;
}

QLineEdit* TonghuashunLoginPage::passwordEdit() const {
    return ui_->编辑框_同花顺_密码;
}

QPlainTextEdit* TonghuashunLoginPage::heldCodesBox() const {
    return ui_->编辑框_同花顺;
}

} // namespace fs::gui
