#pragma once

#include <QString>

#include <vector>

class QWidget;

namespace fs::gui {

enum class BoxButtons { Ok, YesNo, YesNoCancel };
enum class BoxIcon { None, Information, Warning, Question, Critical };
enum class BoxAnswer { Ok, Yes, No, Cancel };

// Every message box of the program goes through here, so that the texts and
// titles stay exactly as given and tests can answer the boxes.
//
// Without an answer source the box is modal and waits for the user. Two
// answer sources exist for runs without a human:
//  - queued answers (SetNextMessageBoxAnswers): each box takes the next one;
//  - the environment variable FUNDSCORER_AUTO_ANSWER (ok, yes, no or cancel):
//    every box answers itself at once and writes "title: text" to stderr.
// A box shown without a title carries the main window's caption. The
// recorded and printed boxes keep the title as given.
// An answer that the box does not offer falls back to the box's own
// escape answer (Ok, No or Cancel). May be called from any thread; the box
// itself is shown on the UI thread.
BoxAnswer ShowMessageBox(const QString& text, const QString& title, BoxButtons buttons = BoxButtons::Ok,
                         BoxIcon icon = BoxIcon::Information, QWidget* parent = nullptr);

// An OK box with the information icon.
void ShowInformation(const QString& text, const QString& title = {}, QWidget* parent = nullptr);

// An OK box with the warning icon.
void ShowWarning(const QString& text, const QString& title = {}, QWidget* parent = nullptr);

// A Yes/No question; true when the answer is Yes.
bool AskYesNo(const QString& text, const QString& title = {}, QWidget* parent = nullptr);

// A Yes/No/Cancel question.
BoxAnswer AskYesNoCancel(const QString& text, const QString& title = {}, QWidget* parent = nullptr);

// --- Test seam -----------------------------------------------------------

struct ShownMessageBox {
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    QString title;
    QString text;
    BoxAnswer answer = BoxAnswer::Ok;
};

// Queues answers for the next boxes and starts recording every box shown.
// Once the queue is used up, further boxes take their escape answer instead
// of waiting for a human, until ResetMessageBoxSeam().
void SetNextMessageBoxAnswers(std::vector<BoxAnswer> answers);

// The boxes shown since recording started, oldest first.
std::vector<ShownMessageBox> ShownMessageBoxes();

// Forgets queued answers and recorded boxes and stops recording.
void ResetMessageBoxSeam();

} // namespace fs::gui
