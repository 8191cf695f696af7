#include "shell/NoticeWindow.h"

#include "shell/SoundCue.h"

#include "ui_NoticeWindow.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace fs::gui {

int NextRemainingMs(int remainingMs, bool pointerOver) {
    const int step = NoticeWindow::kFadeTickMs;
    return remainingMs - step + (pointerOver ? step / 2 : 0);
}

int FadeAlpha(int remainingMs, int totalMs) {
    if (totalMs <= 0) {
        return 0;
    }
    // Truncation toward zero; a countdown that overshoots below zero on its
    // last tick must not wrap round to an opaque flash, so clamp at 0.
    const int alpha = static_cast<int>(static_cast<double>(remainingMs) / totalMs * 510.0);
    return std::clamp(alpha, 0, 255);
}

NoticeWindow::NoticeWindow(QWidget* owner)
    : QWidget(owner,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      ui_(std::make_unique<Ui::NoticeWindow>()) {
    ui_->setupUi(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // The form's geometry is a screen position for this top-level window.
    setGeometry(50, 50, kWidth, kHeight);

    fadeTimer_ = new QTimer(this);
    fadeTimer_->setObjectName(QStringLiteral("时钟_信息提示_消失"));
    fadeTimer_->setInterval(kFadeTickMs);
    fadeTimer_->setTimerType(Qt::PreciseTimer);
    connect(fadeTimer_, &QTimer::timeout, this, &NoticeWindow::fadeTick);

    ui_->透明标签1->installEventFilter(this);
}

NoticeWindow::~NoticeWindow() = default;

QLabel* NoticeWindow::textLabel() const {
    return ui_->透明标签1;
}

void NoticeWindow::startNotice(const QString& text, int durationMs, int sound) {
    const Notice notice{text, durationMs, sound};
    if (!showingNotice() && waiting_.empty()) {
        begin(notice);
        return;
    }
    const QString& last = waiting_.empty() ? shownText_ : waiting_.back().text;
    if (text != last) {
        if (waitingCount() >= kMostWaiting) {
            waiting_.pop_front();
        }
        waiting_.push_back(notice);
    }
    // Between one notice's end and the tick that shows the next, the one
    // that waited still goes first.
    if (!showingNotice()) {
        const Notice next = waiting_.front();
        waiting_.pop_front();
        begin(next);
    }
}

bool NoticeWindow::showingNotice() const {
    return isVisible() && remainingMs_ > 0;
}

void NoticeWindow::begin(const Notice& notice) {
    // The program's texts carry Windows line ends; the label wants plain LF.
    QString shown = notice.text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    ui_->透明标签1->setText(shown);
    shownText_ = notice.text;
    setAlpha(255);
    show();
    totalMs_ = notice.durationMs;
    remainingMs_ = notice.durationMs;
    fadeTimer_->start();
    if (notice.sound > 0) {
        PlayCue(notice.sound);
    }
}

void NoticeWindow::dismiss() {
    remainingMs_ = 1;
}

bool NoticeWindow::pointerOver() const {
    const QPoint local = mapFromGlobal(QCursor::pos());
    return local.x() > 0 && local.y() > 0 && local.x() < kWidth && local.y() < kHeight;
}

void NoticeWindow::fadeTick() {
    if (remainingMs_ > 0) {
        remainingMs_ = NextRemainingMs(remainingMs_, pointerOver());
        setAlpha(FadeAlpha(remainingMs_, totalMs_));
        return;
    }
    if (!waiting_.empty()) {
        const Notice next = waiting_.front();
        waiting_.pop_front();
        begin(next);
        return;
    }
    fadeTimer_->stop();
    setAlpha(255);
    hide();
}

void NoticeWindow::setAlpha(int alpha) {
    if (alpha == alpha_) {
        return;
    }
    alpha_ = alpha;
    // Headless platforms have no window transparency and complain on every
    // attempt; the alpha is still tracked for them.
    static const bool platformFades = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                                      QGuiApplication::platformName() != QLatin1String("minimal");
    if (platformFades) {
        setWindowOpacity(alpha / 255.0);
    }
}

bool NoticeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->透明标签1 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            ui_->透明标签1->rect().contains(mouse->position().toPoint())) {
            dismiss();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace fs::gui
