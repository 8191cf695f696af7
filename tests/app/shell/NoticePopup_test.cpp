/*
 * Tests the notice popup: its fixed form, the countdown arithmetic of NextRemainingMs and
 * FadeAlpha, and how ShowNotice holds its caller for half a notice's time while still pumping
 * events. It also covers the waiting list of later notices, dismissal by click, hover slowing,
 * calls from worker threads or with no registered window, and cue playback that fails quietly.
 * Every test gets a fresh NoticeWindow registered through RegisterNoticeWindow, with the pointer
 * parked away so no tick counts as hovering by accident.
 */
#include "shell/MessageBoxes.h"
#include "shell/NoticePopup.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <thread>

using namespace fs::gui;

namespace {

// Far away from the notice at (50, 50).
const QPoint kPointerAway(1000, 700);

} // namespace

class NoticePopupTest : public QObject {
    Q_OBJECT

private:
    // Rebuilt by init() for every test and data row; after reset, RegisteredNoticeWindow() is
    // expected to return nullptr, which withoutNoticeWindowNothingWaits checks.
    std::unique_ptr<NoticeWindow> window_;

private Q_SLOTS:
    void init() {
        // Parked before the window exists so hovering never halves a step;
        // pointerOverNoticeSlowsCountdown moves it back over the notice on purpose.
        QCursor::setPos(kPointerAway);
        window_ = std::make_unique<NoticeWindow>();
        // ShowNotice reaches the window only through this registration.
        RegisterNoticeWindow(window_.get());
    }

    void cleanup() { window_.reset(); }

    void formIsTheSmallFramelessPopup() {
        // The popup starts hidden at a fixed place and size; the (50, 50) corner is what
        // kPointerAway and the hover rows are measured from.
        QCOMPARE(window_->geometry(), QRect(50, 50, 380, 200));
        QVERIFY(window_->isHidden());
        const Qt::WindowFlags flags = window_->windowFlags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QCOMPARE(window_->windowType(), Qt::Tool);

        // Children are looked up by object name, so renaming one breaks this test.
        auto* label = window_->findChild<QLabel*>(QStringLiteral("透明标签1"));
        QVERIFY(label != nullptr);
        QCOMPARE(label->geometry(), QRect(13, 13, 360, 185));
        QVERIFY(label->wordWrap());
        auto* frame = window_->findChild<QFrame*>(QStringLiteral("外形框1"));
        QVERIFY(frame != nullptr && frame != label);
        QCOMPARE(frame->geometry(), QRect(0, 0, 380, 200));
        auto* timer = window_->findChild<QTimer*>(QStringLiteral("时钟_信息提示_消失"));
        QVERIFY(timer != nullptr);
        // The fade timer must stay idle until a notice starts.
        QVERIFY(!timer->isActive());
    }

    // Each row is one tick. The step is 10 ms, or 5 ms with the pointer over the notice. Alpha
    // stays 255 while at least half the total remains, then falls as 255 × next / (total / 2),
    // truncated and floored at 0. For example, 990 of 2000 gives 252.45, so 252, and 100 gives
    // 25.5, so 25.
    void fadeFollowsTheCountdown_data() {
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("pointerOver");
        QTest::addColumn<int>("nextRemaining");
        QTest::addColumn<int>("alpha");
        QTest::newRow("first tick stays opaque") << 2000 << 2000 << false << 1990 << 255;
        QTest::newRow("exactly half left is opaque") << 1010 << 2000 << false << 1000 << 255;
        QTest::newRow("just under half starts fading") << 1000 << 2000 << false << 990 << 252;
        QTest::newRow("hovering halves the step") << 1000 << 2000 << true << 995 << 253;
        QTest::newRow("alpha is truncated") << 110 << 2000 << false << 100 << 25;
        QTest::newRow("last tick reaches transparent") << 10 << 2000 << false << 0 << 0;
        QTest::newRow("overshoot never wraps to opaque") << 5 << 2000 << false << -5 << 0;
        // A dismissed notice has 1 ms left, so one tick takes it to −9 and alpha clamps to 0.
        QTest::newRow("dismissed notice") << 1 << 100 << false << -9 << 0;
        // Half of 100 ms is 50, so 90 left is still opaque.
        QTest::newRow("short notice") << 100 << 100 << false << 90 << 255;
    }

    void fadeFollowsTheCountdown() {
        QFETCH(int, remaining);
        QFETCH(int, total);
        QFETCH(bool, pointerOver);
        QFETCH(int, nextRemaining);
        QFETCH(int, alpha);
        // Chained as a tick chains them: the new remaining time decides the alpha.
        const int next = NextRemainingMs(remaining, pointerOver);
        QCOMPARE(next, nextRemaining);
        QCOMPARE(FadeAlpha(next, total), alpha);
    }

    void longNoticeHoldsCallerForHalfAndGoesAfterItsTime() {
        QElapsedTimer clock;
        clock.start();
        // The caller is held for at least half the 2000 ms and well under 6000, and the notice is
        // left showing for the rest.
        ShowNotice(2000, QStringLiteral("\r\n\r\n欢迎使用！\r\n\r\n版本 2021112101"), 0);
        const qint64 returnedAt = clock.elapsed();
        QVERIFY2(returnedAt >= 1000, qPrintable(QString::number(returnedAt)));
        QVERIFY2(returnedAt < 6000, qPrintable(QString::number(returnedAt)));
        QVERIFY(window_->isVisible());
        // Carriage returns are dropped from the shown text, so each CRLF becomes one line break.
        QCOMPARE(window_->textLabel()->text(), QStringLiteral("\n\n欢迎使用！\n\n版本 2021112101"));
        QCOMPARE(window_->totalMs(), 2000);
        QCOMPARE(window_->alpha(), 255); // opaque for the first half

        // It fades while still showing, then hides and is opaque for the next notice.
        QTRY_VERIFY_WITH_TIMEOUT(window_->alpha() < 255, 8000);
        QVERIFY(window_->isVisible());
        // Hiding comes only after the full 2000 ms from the call. It also resets alpha to opaque
        // and stops the timer, so the next notice starts clean.
        QTRY_VERIFY_WITH_TIMEOUT(window_->isHidden(), 10000);
        QVERIFY2(clock.elapsed() >= 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(window_->alpha(), 255);
        QVERIFY(!window_->fadeTimer()->isActive());
    }

    void shortNoticeHoldsCallerForHalf() {
        QElapsedTimer clock;
        clock.start();
        // Half of 100 ms is the least the caller is held; the upper bound only guards against
        // hanging.
        ShowNotice(100, QStringLiteral("已完成"), 0);
        QVERIFY2(clock.elapsed() >= 50, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(clock.elapsed() < 3000);
        QTRY_VERIFY_WITH_TIMEOUT(window_->isHidden(), 5000);
    }

    // The caller's wait pumps the event loop, so queued calls and due timers still run inside
    // ShowNotice; WaitPumping does the same for a plain wait.
    void handlersRunWhileTheCallerWaits() {
        bool queuedRan = false;
        bool timerRan = false;
        QMetaObject::invokeMethod(
            qApp, [&] { queuedRan = true; }, Qt::QueuedConnection);
        // Due at 100 ms, inside the hold of at least 200 ms that a 400 ms notice imposes.
        QTimer::singleShot(100, qApp, [&] { timerRan = true; });
        ShowNotice(400, QStringLiteral("请稍候"), 0);
        QVERIFY(queuedRan);
        QVERIFY(timerRan);

        bool pumpedTimerRan = false;
        QTimer::singleShot(50, qApp, [&] { pumpedTimerRan = true; });
        WaitPumping(300);
        QVERIFY(pumpedTimerRan);
    }

    // The fade timer is the notice's clock: stopped, the test ticks it by
    // hand, so every notice's time is counted exactly.
    void laterNoticesWaitTheirTurnAndEachGetsItsFullTime() {
        // Ticks by hand until the text changes or the window hides. The timer is stopped after
        // every tick, since showing the next notice starts it again. The 100000 cap keeps a broken
        // countdown from looping forever.
        const auto tickUntilChanged = [this](const QString& shown) {
            int ticks = 0;
            while (window_->isVisible() && window_->textLabel()->text() == shown && ticks < 100000) {
                window_->fadeTick();
                window_->fadeTimer()->stop();
                ++ticks;
            }
            return ticks;
        };
        window_->startNotice(QStringLiteral("估值服务没有给出任何估值"), 2000, 0);
        // startNotice starts the timer; stopping it makes the hand ticks the only clock.
        window_->fadeTimer()->stop();
        window_->startNotice(QStringLiteral("扩展信息读取完毕！"), 600, 0);
        window_->startNotice(QStringLiteral("扩展信息读取完毕！"), 600, 0); // a repeat is shown once
        window_->startNotice(QStringLiteral("第三条"), 100, 0);
        // The repeated text was dropped, leaving only the second and third notices waiting.
        QCOMPARE(window_->waitingCount(), 2);
        QCOMPARE(window_->textLabel()->text(), QStringLiteral("估值服务没有给出任何估值"));

        // 200 ticks of 10 ms count the first notice down, the next tick shows the second.
        QCOMPARE(tickUntilChanged(QStringLiteral("估值服务没有给出任何估值")), 201);
        // 201 ticks, because ticks 1 to 200 take 2000 ms down to 0 and tick 201 switches. The
        // second notice then starts with its own 600 ms at full opacity.
        QCOMPARE(window_->textLabel()->text(), QStringLiteral("扩展信息读取完毕！"));
        QCOMPARE(window_->totalMs(), 600);
        QCOMPARE(window_->alpha(), 255);
        QVERIFY(window_->isVisible());
        // 600 / 10 = 60 ticks plus the switching tick; the 100 ms notice takes 10 plus 1.
        QCOMPARE(tickUntilChanged(QStringLiteral("扩展信息读取完毕！")), 61);
        QCOMPARE(window_->textLabel()->text(), QStringLiteral("第三条"));
        QCOMPARE(tickUntilChanged(QStringLiteral("第三条")), 11);
        // With nothing waiting, the last switching tick hides the window instead.
        QVERIFY(window_->isHidden());
        QCOMPARE(window_->waitingCount(), 0);

        // A click lets the next one come at once; the waiting list stays short.
        window_->startNotice(QStringLiteral("点我"), 60000, 0);
        window_->fadeTimer()->stop();
        // Three more than the list holds, so the three oldest are dropped.
        for (int k = 0; k < NoticeWindow::kMostWaiting + 3; ++k) {
            window_->startNotice(QStringLiteral("第 %1 条").arg(k), 100, 0);
        }
        QCOMPARE(window_->waitingCount(), NoticeWindow::kMostWaiting);
        // dismiss() cuts the time left to 1 ms: one tick takes it below zero and the second shows
        // the next notice.
        window_->dismiss();
        QCOMPARE(tickUntilChanged(QStringLiteral("点我")), 2);
        QCOMPARE(window_->textLabel()->text(), QStringLiteral("第 3 条")); // the oldest three made room
    }

    void clickOnTextDismisses() {
        // 60 s guarantees only the click can end it within the 5 s wait below.
        window_->startNotice(QStringLiteral("点我关闭"), 60000);
        QVERIFY(window_->isVisible());
        QTest::mouseClick(window_->textLabel(), Qt::LeftButton);
        // A click does not hide at once; it leaves 1 ms so the ordinary countdown ends the notice
        // on its next ticks.
        QCOMPARE(window_->remainingMs(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(window_->isHidden(), 5000);
    }

    // Points are relative to the notice at (50, 50), sized 380 × 200. Column 0 and row 0 count as
    // outside, while column 379 and row 199 count as inside; 380 and 200 lie past the edge.
    void pointerOverNoticeSlowsCountdown_data() {
        QTest::addColumn<QPoint>("pointer"); // relative to the notice
        QTest::addColumn<int>("step");
        QTest::newRow("middle") << QPoint(190, 100) << 5;
        QTest::newRow("just inside top left") << QPoint(1, 1) << 5;
        QTest::newRow("just inside bottom right") << QPoint(379, 199) << 5;
        QTest::newRow("on the left edge") << QPoint(0, 100) << 10;
        QTest::newRow("on the top edge") << QPoint(100, 0) << 10;
        QTest::newRow("right of it") << QPoint(380, 100) << 10;
        QTest::newRow("below it") << QPoint(100, 200) << 10;
    }

    void pointerOverNoticeSlowsCountdown() {
        QFETCH(QPoint, pointer);
        QFETCH(int, step);
        window_->startNotice(QStringLiteral("悬停"), 60000);
        window_->fadeTimer()->stop(); // drive the ticks by hand
        QCursor::setPos(QPoint(50, 50) + pointer);
        // Some platforms ignore setPos, and skipping there avoids a false failure.
        if (QCursor::pos() != QPoint(50, 50) + pointer) {
            QSKIP("this platform cannot place the pointer");
        }
        window_->fadeTick();
        // One tick from 60000 leaves 59995 when hovering and 59990 otherwise.
        QCOMPARE(window_->remainingMs(), 60000 - step);
    }

    void noticeFromWorkerIsShownByTheUiThread() {
        QElapsedTimer clock;
        clock.start();
        std::thread worker([] { ShowNotice(400, QStringLiteral("来自后台线程"), 0); });
        worker.join(); // no events are processed here, so the window must be untouched
        // The worker is held for half of 400 ms like any caller. Yet the window stays hidden until
        // the UI thread runs events, so the notice is handed to that thread rather than shown from
        // the worker.
        QVERIFY2(clock.elapsed() >= 200, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(window_->isHidden());
        QTRY_COMPARE(window_->textLabel()->text(), QStringLiteral("来自后台线程"));
        QVERIFY(window_->isVisible());
        QCOMPARE(window_->totalMs(), 400);
        QTRY_VERIFY_WITH_TIMEOUT(window_->isHidden(), 5000);
    }

    // With no window registered, ShowNotice from either thread returns without the 10 s hold a 20
    // s notice would impose.
    void withoutNoticeWindowNothingWaits() {
        window_.reset();
        QVERIFY(RegisteredNoticeWindow() == nullptr);
        QElapsedTimer clock;
        clock.start();
        ShowNotice(20000, QStringLiteral("无窗口"), 1);
        std::thread worker([] { ShowNotice(20000, QStringLiteral("无窗口"), 0); });
        worker.join();
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // Flushes anything the calls queued for the UI thread.
        QCoreApplication::processEvents();
    }

    void missingOrBrokenCuesAreHarmless() {
        // An empty answer list; the check below expects no message box was raised at all.
        SetNextMessageBoxAnswers({});
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString garbage = scratch.filePath(QStringLiteral("3.mp3"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not an mp3 file");
        file.close();

        // Out-of-range cue numbers, empty and missing paths, a file that is not audio, a real file
        // and a call from a worker must all return without raising a message box.
        PlayCue(0);
        PlayCue(-2);
        PlayCue(987654);
        PlayCueFile(QString());
        PlayCueFile(scratch.filePath(QStringLiteral("missing.mp3")));
        PlayCueFile(garbage);
        PlayCueFile(QStringLiteral(FUNDSCORER_SOURCE_DIR "/resources/2.mp3"));
        std::thread worker([] { PlayCue(987654); });
        worker.join();
        ShowNotice(40, QStringLiteral("带提示音"), 987654);
        // Lets the 40 ms notice and any queued playback finish before the check.
        WaitPumping(300);
        QVERIFY(ShownMessageBoxes().empty());
        ResetMessageBoxSeam();
    }
};

// The widgets need the QApplication this creates before each private slot runs as a test.
QTEST_MAIN(NoticePopupTest)
#include "NoticePopup_test.moc"
