/*
 * Checks that each built-in picture loads from the compiled-in resources with the expected image
 * format and pixel size, and that an unknown resource path gives a null pixmap and an emptied
 * label. It also checks that ShowPicture scales a picture to its label while keeping its shape,
 * and that the coupon and contact pages put a picture on their named labels. Each data-driven slot
 * pairs a `_data` table with a test that fetches that table's columns one row at a time.
 */
#include "shell/ProgramPictures.h"
#include "shell/ContactPage.h"
#include "shell/CouponPage.h"

#include <QImageReader>
#include <QLabel>
#include <QtTest>

using namespace fs::gui;

class ProgramPicturesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row names a picture constant, the format QImageReader must report for it, and its
    // native size in pixels.
    void picturesLoadFromTheStaticLibrary_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("donation") << kDonationPicture << QByteArray("png") << QSize(700, 369);
        QTest::newRow("contact") << kContactPicture << QByteArray("jpeg") << QSize(430, 430);
        QTest::newRow("coupon") << kCouponPicture << QByteArray("png") << QSize(300, 300);
        QTest::newRow("account") << kAccountPicture << QByteArray("png") << QSize(300, 300);
        QTest::newRow("group") << kGroupPicture << QByteArray("png") << QSize(300, 300);
    }

    void picturesLoadFromTheStaticLibrary() {
        QFETCH(QString, path);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        // Goes through ProgramPicture first: that is what registers the resources.
        const QPixmap picture = ProgramPicture(path);
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), size);
        // The reader is opened only after ProgramPicture has run, so the resource path already
        // resolves here; format() is worked out from the file's contents, not its extension.
        QImageReader reader(path);
        QCOMPARE(reader.format(), format);
    }

    void unknownPathGivesANullPictureAndAnEmptyLabel() {
        QVERIFY(ProgramPicture(QStringLiteral(":/pictures/none.png")).isNull());
        QLabel label;
        label.setText(QStringLiteral("old"));
        // On a missing picture, ShowPicture must wipe both the earlier text and any pixmap rather
        // than leave "old" in place.
        ShowPicture(&label, QStringLiteral(":/pictures/none.png"));
        QVERIFY(label.text().isEmpty());
        QVERIFY(label.pixmap().isNull());
        // A null label must be accepted quietly.
        ShowPicture(nullptr, kDonationPicture); // no crash
    }

    void showPictureFitsTheLabelKeepingTheShape() {
        QLabel label;
        label.setFixedSize(350, 350);
        ShowPicture(&label, kDonationPicture);
        // The picture is wider than it is tall, so the fixed width of 350 is the limit and the
        // height follows as 184.5; the check below therefore allows either rounding.
        const QSize shown = label.pixmap().size();
        QCOMPARE(shown.width(), 350);
        QVERIFY(qAbs(shown.height() - 185) <= 1); // 369 × 350 / 700
    }

    void pagesShowTheirPictures_data() {
        QTest::addColumn<QString>("label");
        QTest::newRow("coupon page, coupon") << QStringLiteral("图片框_优惠券");
        QTest::newRow("coupon page, account") << QStringLiteral("图片框_公众号");
        QTest::newRow("contact page, group") << QStringLiteral("图片框3");
    }

    // Each label name exists on only one of the two pages, so both pages are built and the coupon
    // page is searched first; a name found on neither page fails the check.
    void pagesShowTheirPictures() {
        QFETCH(QString, label);
        CouponPage coupon;
        ContactPage contact;
        auto* picture = coupon.findChild<QLabel*>(label);
        if (picture == nullptr) {
            picture = contact.findChild<QLabel*>(label);
        }
        QVERIFY(picture != nullptr);
        QVERIFY(!picture->pixmap().isNull());
    }
};

QTEST_MAIN(ProgramPicturesTest)
#include "ProgramPictures_test.moc"
