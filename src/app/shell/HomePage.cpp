/*
 * Builds the home tab page from its designer form and hands out its widgets: the fund table, the
 * clock and data-summary labels, a contact picture, the news frame and the chat controls. The
 * getters return pointers into the form, whose widgets setupUi parents to this page, so the
 * pointers are valid while the page exists.
 */
#include "shell/HomePage.h"

#include "ui_HomePage.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace fs::gui {

HomePage::HomePage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::HomePage>()) {
    ui_->setupUi(this);
}

HomePage::~HomePage() = default;

QTableView* HomePage::fundList() const {
    return ui_->超级列表框1;
}

QLabel* HomePage::clockLabel() const {
    return ui_->透明标签_北京时间;
}

QLabel* HomePage::dataDateLabel() const {
    return ui_->透明标签_数据日期提示;
}

QLabel* HomePage::dataCountLabel() const {
    return ui_->透明标签_数据数量提示;
}

QLabel* HomePage::contactPicture() const {
    return ui_->图片框4;
}

QFrame* HomePage::newsBrowser() const {
    return ui_->LumoWeb浏览器2;
}

QPlainTextEdit* HomePage::chatWindow() const {
    return ui_->编辑框_首页_聊天窗口;
}

QLineEdit* HomePage::nicknameEdit() const {
    return ui_->编辑框_首页_昵称;
}

QLineEdit* HomePage::messageEdit() const {
    return ui_->编辑框_首页_发言框;
}

QPushButton* HomePage::sendButton() const {
    return ui_->按钮_发言;
}

} // namespace fs::gui
