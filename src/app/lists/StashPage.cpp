/*
 * Builds the stash tab page from its Designer form, which ui_ owns.
 */
#include "lists/StashPage.h"

#include "ui_StashPage.h"

namespace fs::gui {

StashPage::StashPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::StashPage>()) {
    ui_->setupUi(this);
}

StashPage::~StashPage() = default;

} // namespace fs::gui
