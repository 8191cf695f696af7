/*
 * Builds tab page 10 from its generated form, held in ui_.
 */
#include "cloud/PopularityPage.h"

#include "ui_PopularityPage.h"

namespace fs::gui {

PopularityPage::PopularityPage(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::PopularityPage>()) {
    ui_->setupUi(this);
}

PopularityPage::~PopularityPage() = default;

} // namespace fs::gui
