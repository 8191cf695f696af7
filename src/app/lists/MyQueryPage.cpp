/*
 * Builds the my-query tab page from its Designer form, which ui_ owns.
 */
#include "lists/MyQueryPage.h"

#include "ui_MyQueryPage.h"

namespace fs::gui {

MyQueryPage::MyQueryPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::MyQueryPage>()) {
    ui_->setupUi(this);
}

MyQueryPage::~MyQueryPage() = default;

} // namespace fs::gui
