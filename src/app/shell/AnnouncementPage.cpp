/*
 * Builds the 在线公告 tab page from its designer form and hands its announcement text box to other
 * code.
 */
#include "shell/AnnouncementPage.h"

#include "ui_AnnouncementPage.h"

#include <QPlainTextEdit>

namespace fs::gui {

AnnouncementPage::AnnouncementPage(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::AnnouncementPage>()) {
    ui_->setupUi(this);
}

AnnouncementPage::~AnnouncementPage() = default;

QPlainTextEdit* AnnouncementPage::announcementBox() const {
    return ui_->编辑框_在线公告;
}

} // namespace fs::gui
