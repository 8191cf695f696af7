/*
 * Builds the announcement tab page from its Designer form, whose widgets ui_ holds.
 */
#include "pages/AnnouncementPage.h"

#include "ui_AnnouncementPage.h"

namespace fs::gui {

AnnouncementPage::AnnouncementPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::AnnouncementPage>()) {
    ui_->setupUi(this);
}

AnnouncementPage::~AnnouncementPage() = default;

} // namespace fs::gui
