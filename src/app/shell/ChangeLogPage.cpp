/*
 * Builds the 更新记录 tab page from its designer form and gives callers its change-log text box, 编辑框1.
 */
#include "shell/ChangeLogPage.h"

#include "ui_ChangeLogPage.h"

#include <QPlainTextEdit>

namespace fs::gui {

ChangeLogPage::ChangeLogPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::ChangeLogPage>()) {
    ui_->setupUi(this);
}

ChangeLogPage::~ChangeLogPage() = default;

QPlainTextEdit* ChangeLogPage::changeLogBox() const {
    return ui_->编辑框1;
}

} // namespace fs::gui
