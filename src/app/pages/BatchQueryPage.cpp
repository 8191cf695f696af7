/*
 * Builds the batch-query tab page from its Designer form, whose widgets ui_ holds.
 */
#include "pages/BatchQueryPage.h"

#include "ui_BatchQueryPage.h"

namespace fs::gui {

BatchQueryPage::BatchQueryPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::BatchQueryPage>()) {
    ui_->setupUi(this);
}

BatchQueryPage::~BatchQueryPage() = default;

} // namespace fs::gui
