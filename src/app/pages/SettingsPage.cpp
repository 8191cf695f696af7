/*
 * Builds the settings tab page from its designer form, which the page owns.
 */
#include "pages/SettingsPage.h"

#include "ui_SettingsPage.h"

namespace fs::gui {

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::SettingsPage>()) {
    ui_->setupUi(this);
}

SettingsPage::~SettingsPage() = default;

} // namespace fs::gui
