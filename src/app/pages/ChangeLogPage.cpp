/*
 * Builds the change-log tab page from its Designer form, whose widgets ui_ holds.
 */
#include "pages/ChangeLogPage.h"

#include "ui_ChangeLogPage.h"

namespace fs::gui {

ChangeLogPage::ChangeLogPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::ChangeLogPage>()) {
    ui_->setupUi(this);
}

ChangeLogPage::~ChangeLogPage() = default;

} // namespace fs::gui
