/*
 * Checks that the main window's minimum size fits within the size it opens at and is held against
 * outside resizes, and that at that minimum the top bar and every tab page show their controls
 * without cutting, squeezing or overlap. Each slot gets a fresh MainWindow from init, shown at
 * kFormSize and exposed before the slot runs, and destroyed in cleanup. Layout checks go through
 * ShownControls, which gathers the visible controls of an area while leaving out their inner
 * parts, and Misfit, which turns the first fault it finds into a message. resizeTo waits until the
 * window really has the asked size, then lets the layouts settle before anything is measured.
 */
#include "shell/MainWindow.h"

#include "support/GuiTestFolders.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace fs::gui;

namespace {

// The size init opens the window at; the minimum must fit inside it, and the top bar's control
// positions measured here are the reference.
const QSize kFormSize(1392, 719);

// qobject_cast also matches subclasses, so a QPushButton or a QListView counts as a control, while
// plain containers and bare QFrames do not.
bool IsControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QLabel*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractScrollArea*>(widget) != nullptr ||
           qobject_cast<const QAbstractSlider*>(widget) != nullptr;
}

// The controls the user sees in `area`, each once: the parts of a control
// (a list's scroll bars, a combo box's edit) are not counted on their own.
QList<QWidget*> ShownControls(QWidget* area) {
    QList<QWidget*> controls;
    // findChildren searches recursively, so controls inside nested containers are found as well.
    for (QWidget* widget : area->findChildren<QWidget*>()) {
        // Visibility is judged relative to area, so a control hidden inside it is skipped even
        // while area itself is hidden.
        if (!IsControl(widget) || !widget->isVisibleTo(area)) {
            continue;
        }
        bool part = false;
        // Walks up to, but not including, area. Any control ancestor marks this widget as a part,
        // such as a QScrollBar inside a QListView. Anything inside a scroll area is therefore
        // checked only as the scroll area's own box.
        for (QWidget* up = widget->parentWidget(); up != nullptr && up != area && !part;
             up = up->parentWidget()) {
            part = IsControl(up);
        }
        if (!part) {
            controls << widget;
        }
    }
    return controls;
}

// Everything in `area` is inside it, no smaller than it needs and clear of
// every other control. An empty text names none.
QString Misfit(QWidget* area) {
    const QList<QWidget*> controls = ShownControls(area);
    QList<QRect> rects;
    for (QWidget* control : controls) {
        // mapTo puts every control into area's coordinates, so controls in different nested
        // containers can be compared with each other.
        const QRect rect(control->mapTo(area, QPoint(0, 0)), control->size());
        // Takes the larger of the hint and the explicit minimum in each dimension. A hint of (-1,
        // -1) with the default (0, 0) minimum gives (0, 0), which no size can fall below.
        const QSize least = control->minimumSizeHint().expandedTo(control->minimumSize());
        // Controls are checked in list order and the first fault returns at once, so each message
        // names a single control.
        if (!area->rect().contains(rect)) {
            return control->objectName() + QStringLiteral(" is cut");
        }
        if (least.isValid() && (rect.width() < least.width() || rect.height() < least.height())) {
            return control->objectName() + QStringLiteral(" is squeezed");
        }
        rects << rect;
    }
    // Compares every pair once. Rectangles that only touch at an edge do not intersect. A control
    // nested in another was already dropped by ShownControls, so containment is never reported as
    // overlap.
    for (int i = 0; i < rects.size(); ++i) {
        for (int j = i + 1; j < rects.size(); ++j) {
            if (rects[i].intersects(rects[j])) {
                return controls[i]->objectName() + QStringLiteral(" overlaps ") + controls[j]->objectName();
            }
        }
    }
    return QString();
}

} // namespace

class WindowSizeTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window_;

    // Looked up by object name on every call instead of cached, because window_ is replaced for
    // each slot.
    QTabWidget* tabs() const { return window_->findChild<QTabWidget*>(QStringLiteral("高级选择夹1")); }
    QWidget* topBar() const { return window_->findChild<QWidget*>(QStringLiteral("topBar")); }

    void resizeTo(const QSize& size) {
        window_->resize(size);
        // Polls with event processing until the size matches or the timeout ends. The
        // processEvents after it lets the layouts react to the final size.
        QTRY_COMPARE(window_->size(), size);
        QApplication::processEvents();
    }

private Q_SLOTS:
    // Runs before every slot, so each slot starts at the form size whatever earlier slots resized.
    void init() {
        window_ = std::make_unique<MainWindow>();
        window_->resize(kFormSize);
        window_->show();
        // Waits until the window system has exposed the window, so windowHandle() exists and the
        // geometry is real when the slot begins.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup() {
        window_->close();
        window_.reset();
    }

    void minimumIsBelowTheFormSizeAndHeld() {
        const QSize least = window_->minimumSize();
        QVERIFY(least.width() > 0 && least.height() > 0);
        QVERIFY2(least.width() <= kFormSize.width() && least.height() <= kFormSize.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
        // Squeezed from outside, as a window manager that ignores the
        // minimum would, the window takes its minimum back.
        window_->windowHandle()->resize(least.width() - 300, least.height() - 200);
        // Requires exact equality: the window must end at its minimum, not just at some size above
        // the request.
        QTRY_COMPARE(window_->size(), least);
    }

    void atTheMinimumNothingOverlapsOrIsCut() {
        resizeTo(window_->minimumSize());
        QCOMPARE(Misfit(topBar()), QString());
        // Each page is made current and events are processed before it is measured, so it has been
        // shown and laid out at the current size.
        for (int page = 0; page < tabs()->count(); ++page) {
            tabs()->setCurrentIndex(page);
            QApplication::processEvents();
            const QString misfit = Misfit(tabs()->widget(page));
            QVERIFY2(misfit.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(page) + misfit));
        }
    }

    // The market index is at most 12 characters ("-42949672.96"); none is
    // ever scrolled out of sight.
    void marketIndexBoxShowsEveryDigit() {
        resizeTo(window_->minimumSize());
        tabs()->setCurrentIndex(1);
        QApplication::processEvents();
        auto* box = window_->findChild<QLineEdit*>(QStringLiteral("编辑框_市场指数"));
        QVERIFY(box != nullptr);
        const QString widest = QStringLiteral("-42949672.96");
        box->setText(widest);
        // Builds the style option a line edit paints with, so that subElementRect gives the text
        // area inside the frame as the current style computes it.
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
        const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
        const int room = contents.width() - 2 * 2; // the edit's own side margins
        // For example, a contents rect 120 px wide leaves room of 116, which must be at least the
        // pixel width of the widest text in the edit's font.
        QVERIFY2(room >= box->fontMetrics().horizontalAdvance(widest),
                 qPrintable(
                     QStringLiteral("%1 < %2").arg(room).arg(box->fontMetrics().horizontalAdvance(widest))));
    }

    // Resizing moves none of the top bar's controls, below the form size or above it.
    void topBarKeepsItsControlsInPlace() {
        const QList<QWidget*> controls = ShownControls(topBar());
        // At least eight controls are required, so the comparison below cannot pass on a nearly
        // empty top bar.
        QVERIFY(controls.size() >= 8);
        // Recomputed after each resize from the same control list, so the rectangles stay in the
        // same order as atFormSize.
        auto places = [&] {
            QList<QRect> result;
            for (QWidget* control : controls) {
                result << QRect(control->mapTo(window_.get(), QPoint(0, 0)), control->size());
            }
            return result;
        };
        const QList<QRect> atFormSize = places();
        // Each size is first raised to the minimum, so a request below it still lands on a size
        // the window accepts. QCOMPARE on the lists checks every rectangle in order.
        for (const QSize& size : {window_->minimumSize(), QSize(1300, 700), QSize(1600, 900)}) {
            resizeTo(size.expandedTo(window_->minimumSize()));
            QCOMPARE(places(), atFormSize);
        }
        // At the smallest size the download buttons reach the right edge.
        resizeTo(window_->minimumSize());
        auto* filter = window_->findChild<QWidget*>(QStringLiteral("按钮_筛选"));
        // The point at x = width is the first pixel past the button. It may equal the window width
        // but must not go beyond it.
        QVERIFY(filter->mapTo(window_.get(), QPoint(filter->width(), 0)).x() <= window_->width());
    }
};

int main(int argc, char** argv) {
    // Declared first, so the temporary root outlives both the application and the test run. If the
    // folders cannot be switched, the program returns 1 before any slot runs.
    QTemporaryDir root;
    if (!fs::test::UseOwnFolders(root, root.path() + QStringLiteral("/home"))) {
        return 1;
    }
    QApplication app(argc, argv);
    WindowSizeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowSize_test.moc"
