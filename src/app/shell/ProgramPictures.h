#pragma once

#include <QPixmap>
#include <QString>

class QLabel;

namespace fs::gui {

// The pictures the program ships in its resources.
inline const QString kDonationPicture = QStringLiteral(":/pictures/donation.png"); // 700 × 369
inline const QString kContactPicture = QStringLiteral(":/pictures/contact.jpg");   // 430 × 430
inline const QString kCouponPicture = QStringLiteral(":/pictures/coupon.png");     // 300 × 300
inline const QString kAccountPicture = QStringLiteral(":/pictures/account.png");   // 300 × 300
inline const QString kGroupPicture = QStringLiteral(":/pictures/group.png");       // 300 × 300

// Loads one of the pictures above. The resources live in a static library,
// so they are registered here on first use rather than trusted to the linker.
// GUI thread only. A null pixmap when the path names no picture.
QPixmap ProgramPicture(const QString& path);

// Shows the picture in the label, scaled to the label's size (aspect kept).
void ShowPicture(QLabel* label, const QString& path);

} // namespace fs::gui
