/*
 * Builds the home tab page from its Designer form, which ui_ owns.
 */
#include "pages/HomePage.h"

#include "ui_HomePage.h"

namespace fs::gui {

HomePage::HomePage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::HomePage>()) {
    ui_->setupUi(this);
}

HomePage::~HomePage() = default;

} // namespace fs::gui
