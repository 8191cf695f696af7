/*
 * Builds tab page 17 from its designer form and fills its two picture labels with the coupon and
 * account pictures.
 */
#include "shell/CouponPage.h"

#include "ui_CouponPage.h"

#include "shell/ProgramPictures.h"

namespace fs::gui {

CouponPage::CouponPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::CouponPage>()) {
    ui_->setupUi(this);
    ShowPicture(ui_->图片框_优惠券, kCouponPicture);
    ShowPicture(ui_->图片框_公众号, kAccountPicture);
}

CouponPage::~CouponPage() = default;

} // namespace fs::gui
