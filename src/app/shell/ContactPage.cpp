#include "shell/ContactPage.h"

#include "ui_ContactPage.h"

#include "shell/ProgramPictures.h"

namespace fs::gui {

ContactPage::ContactPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::ContactPage>()) {
    ui_->setupUi(this);
    // 图片框1 and 图片框2 get the donation and contact pictures at start-up.
    ShowPicture(ui_->图片框3, kGroupPicture);
}

ContactPage::~ContactPage() = default;

} // namespace fs::gui
