/*
 * Builds the algorithm tab page from its Designer form, whose widgets ui_ holds.
 */
#include "pages/AlgorithmPage.h"

#include "ui_AlgorithmPage.h"

namespace fs::gui {

AlgorithmPage::AlgorithmPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::AlgorithmPage>()) {
    ui_->setupUi(this);
}

AlgorithmPage::~AlgorithmPage() = default;

} // namespace fs::gui
