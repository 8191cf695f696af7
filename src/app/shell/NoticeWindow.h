#pragma once

#include <QWidget>

#include <deque>
#include <memory>

class QLabel;
class QTimer;

namespace Ui {
class NoticeWindow;
}

namespace fs::gui {

// One countdown step of the fade timer. While the pointer rests over the
// notice the countdown runs at half speed.
int NextRemainingMs(int remainingMs, bool pointerOver);

// Window alpha (0..255) for the remaining time: opaque while at least half
// of the time is left, then a linear fade to fully transparent.
int FadeAlpha(int remainingMs, int totalMs);

// The small frameless popup that shows status texts. It never takes the
// focus and stays above the other windows. Create it on the UI thread.
class NoticeWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFadeTickMs = 10;
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 200;

    // The owner keeps the notice as a modeless top-level window of its own.
    explicit NoticeWindow(QWidget* owner = nullptr);
    ~NoticeWindow() override;

    // At most this many notices wait behind the one showing; a further one
    // pushes out the oldest waiting, as the newest news matters most.
    static constexpr int kMostWaiting = 8;

    // Puts the text up, shows the window, starts both counters with the
    // given duration and plays cue `sound` when it is above 0. While another
    // notice is showing, this one waits until that one has had its full
    // time (the same text twice in a row is shown once).
    void startNotice(const QString& text, int durationMs, int sound = 0);

    // What a click on the text does: the notice goes within two ticks.
    void dismiss();

    // One tick of the fade timer; the timer calls it every kFadeTickMs. The
    // tick after a notice's time has run out shows the next waiting one.
    void fadeTick();

    // The notices waiting behind the one showing.
    int waitingCount() const { return static_cast<int>(waiting_.size()); }
    // The text of the notice given last (shown or waiting), as given.
    QString latestText() const { return waiting_.empty() ? shownText_ : waiting_.back().text; }

    int totalMs() const { return totalMs_; }
    int remainingMs() const { return remainingMs_; }
    // The window's current alpha, 255 when opaque.
    int alpha() const { return alpha_; }
    QLabel* textLabel() const;
    QTimer* fadeTimer() const { return fadeTimer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Notice {
        QString text;
        int durationMs = 0;
        int sound = 0;
    };

    bool showingNotice() const;
    void begin(const Notice& notice);
    bool pointerOver() const;
    void setAlpha(int alpha);

    std::unique_ptr<Ui::NoticeWindow> ui_;
    QTimer* fadeTimer_ = nullptr; // child of this window
    int totalMs_ = 0;
    int remainingMs_ = 0;
    int alpha_ = 255;
    QString shownText_; // as given, to know a repeat
    std::deque<Notice> waiting_;
};

} // namespace fs::gui
