/*
 * Tests FilterWindow as a widget on its own. A fresh window is created for each test as the child
 * of a throwaway owner widget. Its numbered criteria are compared with kCriteria, which gives, for
 * each 1-based criterion, the object names of its check box and boxes, its label text and its
 * default texts. The other tests use the numbered accessors and setters, the buttons,
 * showAtTopLeft and closing. kCriteria is indexed with criterion - 1.
 */
#include "ranking/FilterWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace fs::gui;

namespace {

// One criterion as the filter logic and the settings file address it.
struct CriterionForm {
    // Object name of the criterion's check box; the box itself has no text, since its caption is a
    // separate label.
    const char* checkBox;
    // Exact label text, leading spaces included, because the layout test finds the label by
    // comparing the whole text.
    const char* label;
    const char* minimumBox;
    // Text the minimum box holds before anything is typed, compared through minimumText.
    const char* minimumDefault;
    const char* maximumBox; // nullptr: keyword criterion
    // Null exactly when maximumBox is null.
    const char* maximumDefault;
};

// Entry i - 1 describes criterion i; the four entries without a maximum box, 12, 13, 19 and 20,
// are the keyword criteria.
const CriterionForm kCriteria[FilterWindow::kCriterionCount] = {
    {"选择框_振幅评分", " 振幅评分小于", "编辑框_振幅评分", "", "编辑框_振幅评分1", "99"},
    {"选择框_综合评分", " 综合评分大于", "编辑框_综合评分", "300", "编辑框_综合评分1", "9999"},
    {"选择框_排位", "排位前多少的", "编辑框_排位", "", "编辑框_排位1", "100"},
    {"选择框_日", "  日收益%大于", "编辑框_日", "", "编辑框_日1", "99"},
    {"选择框_周", "  周收益%大于", "编辑框_周", "", "编辑框_周1", "999"},
    {"选择框_月", "  月收益%大于", "编辑框_月", "", "编辑框_月1", "999"},
    {"选择框_季", "  季收益%大于", "编辑框_季", "10", "编辑框_季1", "999"},
    {"选择框_年", "  年收益%大于", "编辑框_年", "25", "编辑框_年1", "9999"},
    {"选择框_三年", "三年收益%大于", "编辑框_三年", "66", "编辑框_三年1", "9999"},
    {"选择框_任职天数区间", "任职天数区间", "编辑框_任职天数", "200", "编辑框_任职天数1", "9999"},
    {"选择框_阿尔法", " 阿尔法 区间", "编辑框_表现打分", "-20", "编辑框_表现打分1", "999"},
    {"选择框_关键字包含", "关 键 字 包含", "编辑框_关键字包含", "", nullptr, nullptr},
    {"选择框_关键字排除", "关 键 字 排除", "编辑框_关键字排除", "封闭,持有,定,债", nullptr, nullptr},
    {"选择框_基金综合评价", "基金综合评价", "编辑框_基金综合评价", "30", "编辑框_基金综合评价1", "100"},
    {"选择框_经理综合评价", "经理综合评价", "编辑框_经理综合评价", "30", "编辑框_经理综合评价1", "100"},
    {"选择框_排名浮动", "排名浮动", "编辑框_排名浮动", "-30", "编辑框_排名浮动1", "100"},
    {"选择框_规模环比", "规模环比", "编辑框_规模环比", "-30", "编辑框_规模环比1", "100"},
    {"选择框_多头排列", "  多头排列", "编辑框_多头排列", "", "编辑框_多头排列1", "111"},
    {"选择框_重仓概念包含", "重仓概念包含", "编辑框_重仓概念包含", "", nullptr, nullptr},
    {"选择框_重仓概念排除", "重仓概念排除", "编辑框_重仓概念排除", "房地产", nullptr, nullptr},
};

// Converts the UTF-8 literals of kCriteria and the button names for comparison with QString object
// names and texts.
QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

class FilterWindowTest : public QObject {
    Q_OBJECT

private:
    // Parent of the window under test; resetting it in cleanup deletes the window through Qt's
    // parent-child ownership, so window_ is never deleted on its own.
    std::unique_ptr<QWidget> owner_;
    FilterWindow* window_ = nullptr; // owned by owner_

    QPushButton* button(const char* name) const { return window_->findChild<QPushButton*>(Utf8(name)); }

private Q_SLOTS:
    void init() {
        owner_ = std::make_unique<QWidget>();
        // Even with a parent, FilterWindow is its own top-level window, as the first test checks.
        window_ = new FilterWindow(owner_.get());
    }

    void cleanup() { owner_.reset(); }

    void isASeparateToolWindowOfTheGivenSize() {
        QVERIFY(window_->isWindow());
        QCOMPARE(window_->windowType(), Qt::Tool);
        QCOMPARE(window_->windowTitle(), QStringLiteral("筛选窗口"));
        QCOMPARE(window_->size(), QSize(308, 595));
        // A newly built FilterWindow stays hidden until it is shown.
        QVERIFY(window_->isHidden());
    }

    void criteriaAreWiredInTableOrderWithTheirDefaults_data() {
        QTest::addColumn<int>("criterion");
        for (int i = 1; i <= FilterWindow::kCriterionCount; ++i) {
            // One data row per criterion, named by its number and check-box object name so a
            // failing row points straight at its criterion.
            QTest::addRow("%d %s", i, kCriteria[i - 1].checkBox) << i;
        }
    }

    void criteriaAreWiredInTableOrderWithTheirDefaults() {
        QFETCH(int, criterion);
        const CriterionForm& form = kCriteria[criterion - 1];

        // Every widget is reached through the window's numbered accessors and then matched by
        // object name against the table entry.
        QCheckBox* check = window_->checkBox(criterion);
        QVERIFY(check != nullptr);
        QCOMPARE(check->objectName(), Utf8(form.checkBox));
        QVERIFY(check->text().isEmpty());
        QVERIFY(!check->isChecked());
        QVERIFY(!window_->isTicked(criterion));

        QLineEdit* minimum = window_->minimumBox(criterion);
        QVERIFY(minimum != nullptr);
        QCOMPARE(minimum->objectName(), Utf8(form.minimumBox));
        QCOMPARE(window_->minimumText(criterion), Utf8(form.minimumDefault));

        const bool keyword = form.maximumBox == nullptr;
        QCOMPARE(FilterWindow::isKeywordCriterion(criterion), keyword);
        // Keyword criteria have no maximum box: maximumBox returns null and maximumText returns an
        // empty string.
        if (keyword) {
            QVERIFY(window_->maximumBox(criterion) == nullptr);
            QVERIFY(window_->maximumText(criterion).isEmpty());
        } else {
            QLineEdit* maximum = window_->maximumBox(criterion);
            QVERIFY(maximum != nullptr);
            QCOMPARE(maximum->objectName(), Utf8(form.maximumBox));
            QCOMPARE(window_->maximumText(criterion), Utf8(form.maximumDefault));
        }

        // The label sits in the same row as the check box, below the previous criterion.
        window_->show();
        if (criterion > 1) {
            // Each check box's top lies below the previous one's bottom, so the criteria run top
            // to bottom in table order.
            QVERIFY(check->geometry().top() > window_->checkBox(criterion - 1)->geometry().bottom());
        }
        bool labelFound = false;
        for (const QLabel* label : window_->findChildren<QLabel*>()) {
            if (label->text() == Utf8(form.label)) {
                labelFound = true;
                // The label counts as being in the check box's row when their vertical centres are
                // at most 4 pixels apart.
                QVERIFY(qAbs(label->geometry().center().y() - check->geometry().center().y()) <= 4);
            }
        }
        QVERIFY2(labelFound, form.label);
    }

    void accessorsFollowWhatTheUserChanges() {
        // Changes made on the widgets directly are what isTicked, minimumText and maximumText read
        // back.
        window_->checkBox(7)->setChecked(true);
        window_->minimumBox(7)->setText(QStringLiteral("12.5"));
        window_->maximumBox(7)->setText(QStringLiteral("40"));
        QVERIFY(window_->isTicked(7));
        QCOMPARE(window_->minimumText(7), QStringLiteral("12.5"));
        QCOMPARE(window_->maximumText(7), QStringLiteral("40"));

        // The setters are used on criterion 13, a keyword criterion: setMaximumText is accepted
        // without effect, and the minimum text lands in the box named 编辑框_关键字排除.
        window_->setTicked(13, true);
        window_->setMinimumText(13, QStringLiteral("债"));
        window_->setMaximumText(13, QStringLiteral("ignored")); // no such box
        QVERIFY(window_->checkBox(13)->isChecked());
        QCOMPARE(window_->findChild<QLineEdit*>(QStringLiteral("编辑框_关键字排除"))->text(),
                 QStringLiteral("债"));
        QVERIFY(window_->maximumText(13).isEmpty());

        // Neighbours are untouched.
        QVERIFY(!window_->isTicked(6) && !window_->isTicked(8) && !window_->isTicked(12) &&
                !window_->isTicked(14));
    }

    void criterionNumbersOutsideOneToTwentyGiveNothing() {
        // Numbers below 1 or beyond the table give null widgets, false and empty texts; the
        // setters are called as well, and the test only needs them to return.
        for (int criterion : {-1, 0, 21, 1000}) {
            QVERIFY(window_->checkBox(criterion) == nullptr);
            QVERIFY(window_->minimumBox(criterion) == nullptr);
            QVERIFY(window_->maximumBox(criterion) == nullptr);
            QVERIFY(!window_->isTicked(criterion));
            QVERIFY(window_->minimumText(criterion).isEmpty());
            QVERIFY(window_->maximumText(criterion).isEmpty());
            QVERIFY(!FilterWindow::isKeywordCriterion(criterion));
            window_->setTicked(criterion, true);
            window_->setMinimumText(criterion, QStringLiteral("x"));
        }
    }

    void headingsAndButtonsCarryTheirCaptions() {
        QStringList texts;
        for (const QLabel* label : window_->findChildren<QLabel*>()) {
            texts << label->text();
        }
        QVERIFY(texts.contains(QStringLiteral("最小值：")));
        QVERIFY(texts.contains(QStringLiteral("最大值：")));
        // Object names decide which button is meant; each caption is then compared with its
        // expected text.
        QCOMPARE(button("按钮_筛选")->text(), QStringLiteral("筛选列表"));
        QCOMPARE(button("按钮_筛选1")->text(), QStringLiteral("筛选添加"));
        QCOMPARE(button("按钮_关闭")->text(), QStringLiteral("关闭"));
    }

    void showAtTopLeftPlacesTheFrameAtOneOne() {
        // Moving the window elsewhere first shows that showAtTopLeft repositions it instead of
        // keeping a default position.
        window_->move(400, 300);
        window_->showAtTopLeft();
        QVERIFY(window_->isVisible());
        // For a top-level widget, pos() is the position of the frame, so it is the frame's corner
        // that must land at (1, 1).
        QCOMPARE(window_->pos(), QPoint(1, 1));
    }

    void onlyTheFilterButtonRequestsAFilter() {
        QSignalSpy spy(window_, &FilterWindow::filterRequested);
        window_->showAtTopLeft();
        // 按钮_筛选1 must not emit filterRequested; only 按钮_筛选 does, once per click.
        button("按钮_筛选1")->click();
        QCOMPARE(spy.count(), 0);
        button("按钮_筛选")->click();
        QCOMPARE(spy.count(), 1);
        QVERIFY(window_->isVisible()); // filtering keeps the window open
    }

    void closeButtonAndCloseBoxOnlyHide() {
        // The QPointer becomes null if the window is deleted, which reveals whether a deferred
        // delete ran.
        QPointer<FilterWindow> alive(window_);
        window_->minimumBox(2)->setText(QStringLiteral("450"));

        window_->showAtTopLeft();
        button("按钮_关闭")->click();
        QVERIFY(window_->isHidden());

        window_->showAtTopLeft();
        window_->setAttribute(Qt::WA_DeleteOnClose); // even then a close must not destroy it
        // close() returns false because the close is refused and the window only hides. Flushing
        // DeferredDelete events then shows that no deletion was scheduled either.
        QVERIFY(!window_->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive.isNull());
        QVERIFY(window_->isHidden());
        // Hiding keeps the entered text, so reopening the window shows the earlier values.
        QCOMPARE(window_->minimumText(2), QStringLiteral("450"));

        window_->showAtTopLeft();
        QVERIFY(window_->isVisible());
    }
};

QTEST_MAIN(FilterWindowTest)
#include "FilterWindow_test.moc"
