/*
 * Builds the coupon tab page from its Designer form, which ui_ owns.
 */
#include "pages/CouponPage.h"

#include "ui_CouponPage.h"

namespace fs::gui {

CouponPage::CouponPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::CouponPage>()) {
    ui_->setupUi(this);
}

CouponPage::~CouponPage() = default;

} // namespace fs::gui
