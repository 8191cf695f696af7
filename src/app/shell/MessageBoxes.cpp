/*
 * Picks each message box's answer from the first source that has one: the test seam, then the
 * FUNDSCORER_AUTO_ANSWER environment variable, then a real modal QMessageBox. The seam is one
 * process-wide struct guarded by a mutex, so answers can be queued, taken and read from any
 * thread. Answers from the seam or the environment pass through Fit, which turns an answer the box
 * does not offer into the box's escape answer. The modal box runs only on the application's
 * thread, and a call from another thread blocks until the box is closed.
 */
#include "shell/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>

namespace fs::gui {

namespace {

// The object name of the program's main window (its form's name).
constexpr char kMainWindowName[] = "MainWindow";

// Setting recording switches the seam on. Answers are taken from the front, and while recording
// each box adds one entry to shown.
struct Seam {
    std::mutex mutex;
    bool recording = false;
    std::deque<BoxAnswer> answers;
    std::vector<ShownMessageBox> shown;
};

Seam& TheSeam() {
    static Seam seam;
    return seam;
}

// True when the button set has a button for the answer; for example, Cancel on YesNo gives false.
bool Offers(BoxButtons buttons, BoxAnswer answer) {
    switch (buttons) {
    case BoxButtons::Ok:
        return answer == BoxAnswer::Ok;
    case BoxButtons::YesNo:
        return answer == BoxAnswer::Yes || answer == BoxAnswer::No;
    case BoxButtons::YesNoCancel:
        return answer == BoxAnswer::Yes || answer == BoxAnswer::No || answer == BoxAnswer::Cancel;
    }
    return false;
}

// What closing the box without choosing gives.
BoxAnswer EscapeAnswer(BoxButtons buttons) {
    switch (buttons) {
    case BoxButtons::Ok:
        return BoxAnswer::Ok;
    case BoxButtons::YesNo:
        return BoxAnswer::No;
    case BoxButtons::YesNoCancel:
        return BoxAnswer::Cancel;
    }
    return BoxAnswer::Ok;
}

// Example: a queued Cancel on a YesNo box becomes No, while on a YesNoCancel box it stays Cancel.
BoxAnswer Fit(BoxButtons buttons, BoxAnswer answer) {
    return Offers(buttons, answer) ? answer : EscapeAnswer(buttons);
}

// The value is trimmed and lowered first, so " YES " counts as yes. Any other non-empty text, not
// only "ok", gives Ok. An unset or empty variable yields nothing, so the next source is tried.
std::optional<BoxAnswer> EnvironmentAnswer() {
    const QByteArray value = qgetenv("FUNDSCORER_AUTO_ANSWER").trimmed().toLower();
    if (value.isEmpty()) {
        return std::nullopt;
    }
    if (value == "yes") {
        return BoxAnswer::Yes;
    }
    if (value == "no") {
        return BoxAnswer::No;
    }
    if (value == "cancel") {
        return BoxAnswer::Cancel;
    }
    return BoxAnswer::Ok;
}

// The lock covers both taking and recording, so two threads never take the same queued answer.
// With the queue used up, the box gets its escape answer. The recorded title is the one given, not
// the main window's caption.
std::optional<BoxAnswer> SeamAnswer(BoxButtons buttons, BoxIcon icon, const QString& title,
                                    const QString& text) {
    Seam& seam = TheSeam();
    std::lock_guard lock(seam.mutex);
    if (!seam.recording) {
        return std::nullopt;
    }
    BoxAnswer answer = EscapeAnswer(buttons);
    if (!seam.answers.empty()) {
        answer = Fit(buttons, seam.answers.front());
        seam.answers.pop_front();
    }
    seam.shown.push_back(ShownMessageBox{buttons, icon, title, text, answer});
    return answer;
}

void PrintBox(const QString& title, const QString& text) {
    // Flushes so the line is written before the call returns its answer.
    std::fprintf(stderr, "%s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
    std::fflush(stderr);
}

QMessageBox::Icon QtIcon(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::None:
        return QMessageBox::NoIcon;
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Warning:
        return QMessageBox::Warning;
    case BoxIcon::Question:
        return QMessageBox::Question;
    case BoxIcon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// A box without a title of its own carries the program window's caption,
// not the toolkit's fallback of the executable's name. UI thread.
QString ShownTitle(const QString& title) {
    if (!title.isEmpty()) {
        return title;
    }
    // Takes the first top-level widget with that object name and a non-empty caption; with none,
    // the given empty title is kept.
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(kMainWindowName) && !widget->windowTitle().isEmpty()) {
            return widget->windowTitle();
        }
    }
    return title;
}

BoxAnswer RunModalBox(const QString& text, const QString& title, BoxButtons buttons, BoxIcon icon,
                      QWidget* parent) {
    // The program's texts carry Windows line ends; plain text keeps any
    // markup-looking input from being rendered.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Made with no buttons so that the switch below sets the buttons together with their default
    // and escape buttons.
    QMessageBox box(QtIcon(icon), ShownTitle(title), shown, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
    case BoxButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case BoxButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    case BoxButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    // Any exec result that is not one of the four standard buttons maps to the escape answer.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return BoxAnswer::Yes;
    case QMessageBox::No:
        return BoxAnswer::No;
    case QMessageBox::Cancel:
        return BoxAnswer::Cancel;
    case QMessageBox::Ok:
        return BoxAnswer::Ok;
    default:
        return EscapeAnswer(buttons);
    }
}

} // namespace

BoxAnswer ShowMessageBox(const QString& text, const QString& title, BoxButtons buttons, BoxIcon icon,
                         QWidget* parent) {
    if (const auto answer = SeamAnswer(buttons, icon, title, text)) {
        return *answer;
    }
    if (const auto answer = EnvironmentAnswer()) {
        PrintBox(title, text);
        return Fit(buttons, *answer);
    }
    // A headless program (no widget application) cannot ask anybody.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr) {
        PrintBox(title, text);
        return EscapeAnswer(buttons);
    }
    // The blocking hand-off below would deadlock on the UI thread itself, so that thread runs the
    // box directly.
    if (QThread::currentThread() == app->thread()) {
        return RunModalBox(text, title, buttons, icon, parent);
    }
    // Widgets live on the UI thread; the calling thread waits for the answer.
    BoxAnswer answer = EscapeAnswer(buttons);
    QMetaObject::invokeMethod(
        app, [&] { answer = RunModalBox(text, title, buttons, icon, parent); }, Qt::BlockingQueuedConnection);
    return answer;
}

void ShowInformation(const QString& text, const QString& title, QWidget* parent) {
    ShowMessageBox(text, title, BoxButtons::Ok, BoxIcon::Information, parent);
}

void ShowWarning(const QString& text, const QString& title, QWidget* parent) {
    ShowMessageBox(text, title, BoxButtons::Ok, BoxIcon::Warning, parent);
}

// The YesNo escape answer is No, so a closed box or an unoffered automatic answer reads as false.
bool AskYesNo(const QString& text, const QString& title, QWidget* parent) {
    return ShowMessageBox(text, title, BoxButtons::YesNo, BoxIcon::Question, parent) == BoxAnswer::Yes;
}

BoxAnswer AskYesNoCancel(const QString& text, const QString& title, QWidget* parent) {
    return ShowMessageBox(text, title, BoxButtons::YesNoCancel, BoxIcon::Question, parent);
}

// Replaces any answers still queued but keeps the boxes already recorded.
void SetNextMessageBoxAnswers(std::vector<BoxAnswer> answers) {
    Seam& seam = TheSeam();
    std::lock_guard lock(seam.mutex);
    seam.recording = true;
    seam.answers.assign(answers.begin(), answers.end());
}

std::vector<ShownMessageBox> ShownMessageBoxes() {
    Seam& seam = TheSeam();
    std::lock_guard lock(seam.mutex);
    // Returns a copy taken under the lock, so the caller can read it while other threads go on
    // showing boxes.
    return seam.shown;
}

void ResetMessageBoxSeam() {
    Seam& seam = TheSeam();
    std::lock_guard lock(seam.mutex);
    seam.recording = false;
    seam.answers.clear();
    seam.shown.clear();
}

} // namespace fs::gui
