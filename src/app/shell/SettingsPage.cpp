/*
 * Builds tab page "设置" from its designer form, gives out two of the form's line edits, and owns an
 * upload timer made here with zero interval and never started.
 */
#include "shell/SettingsPage.h"

#include "ui_SettingsPage.h"

#include <QLineEdit>
#include <QTimer>

namespace fs::gui {

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::SettingsPage>()) {
    ui_->setupUi(this);

    // Defined stopped; only the upload feature would start it.
    uploadTimer_ = new QTimer(this);
    // The timer is given an object name so it can be found by name like the form's controls.
    uploadTimer_->setObjectName(QStringLiteral("时钟_上传间隔"));
    uploadTimer_->setInterval(0);
}

SettingsPage::~SettingsPage() = default;

QLineEdit* SettingsPage::rankingCountEdit() const {
    return ui_->编辑框_得分排序数量;
}

QLineEdit* SettingsPage::maxFundCountEdit() const {
    return ui_->编辑框_基金数量;
}

} // namespace fs::gui
