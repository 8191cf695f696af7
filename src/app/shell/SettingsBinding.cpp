/*
 * Implements the settings file's control access for the main window and the filter window: a
 * control is found by object name, then read or written according to its widget type, with every
 * value carried as UTF-8 text. Checkboxes travel as "1" or "0". load() and save() wrap the
 * settings file's own Load and Save with the keyring step for the password box. That box is the
 * control SettingsFile names as its secret row. The keyringHeldPassword_ flag is set by load()'s
 * later keyring answer and read by save(), so it links the two.
 */
#include "shell/SettingsBinding.h"

#include "platform/PasswordKeyring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace fs::gui {

namespace {

// The length is passed explicitly, so the view need not be null-terminated.
QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A null widget or an unsupported type gives nullopt, because qobject_cast of null is null. A
// checkbox reads as "1" when checked and "0" otherwise.
std::optional<QString> TextOf(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        return line->text();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        return plain->toPlainText();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->currentText();
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }
    return std::nullopt;
}

// Returns false only for a null or unsupported widget. For a checkbox, only text that trims to "1"
// checks it: " 1 " checks the box, while "true" or "" unchecks it.
bool SetTextOf(QWidget* widget, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setText(text);
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        plain->setPlainText(text);
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        combo->setCurrentText(text);
        return true;
    }
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        box->setChecked(text.trimmed() == QStringLiteral("1"));
        return true;
    }
    return false;
}

} // namespace

// The areas are held as QPointer, so an area deleted later reads as null and is skipped instead of
// dangling.
SettingsBinding::SettingsBinding(std::vector<QWidget*> mainAreas, QWidget* filterWindow)
    : filterWindow_(filterWindow) {
    for (QWidget* area : mainAreas) {
        mainAreas_.emplace_back(area);
    }
}

// The filter window itself is never matched, only its descendants. Each main area is tried in the
// given order, first by its own name and then through its descendants, and the first match wins.
QWidget* SettingsBinding::findControl(SettingsWindow window, std::string_view control) const {
    const QString name = ToQString(control);
    if (window == SettingsWindow::Filter) {
        return filterWindow_.isNull() ? nullptr : filterWindow_->findChild<QWidget*>(name);
    }
    for (const QPointer<QWidget>& area : mainAreas_) {
        if (area.isNull()) {
            continue;
        }
        if (area->objectName() == name) {
            return area.data();
        }
        if (auto* found = area->findChild<QWidget*>(name)) {
            return found;
        }
    }
    return nullptr;
}

std::optional<std::string> SettingsBinding::ControlText(SettingsWindow window,
                                                        std::string_view control) const {
    // A missing control passes null to TextOf, which then gives nullopt.
    const std::optional<QString> text = TextOf(findControl(window, control));
    if (!text) {
        return std::nullopt;
    }
    return text->toStdString();
}

bool SettingsBinding::SetControlText(SettingsWindow window, std::string_view control,
                                     const std::string& text) {
    QWidget* widget = findControl(window, control);
    // False when the name matches nothing or the widget type is not one SetTextOf handles.
    return widget != nullptr && SetTextOf(widget, ToQString(text));
}

QWidget* SettingsBinding::passwordBox() const {
    const SettingsRow& row = SettingsFile::SecretRow();
    return findControl(row.window, row.control);
}

// The file is loaded first, so the callback below sees whatever password the file left in the box.
void SettingsBinding::load() {
    SettingsFile::Load(*this);
    QWidget* box = passwordBox();
    if (box == nullptr) {
        return;
    }
    // The answer is dropped if the box is gone by then.
    PasswordKeyring::ReadLater(box, [this, box](const QString& stored) {
        // An empty answer leaves the flag false, so an empty box at closing writes nothing.
        if (stored.isEmpty()) {
            return;
        }
        keyringHeldPassword_ = true;
        // A password still in the box came from an older settings file; it
        // wins and moves into the keyring at closing.
        if (TextOf(box).value_or(QString()).isEmpty()) {
            SetTextOf(box, stored);
        }
    });
}

// The file is saved first; the keyring write below may block briefly.
void SettingsBinding::save() {
    SettingsFile::Save(*this);
    QWidget* box = passwordBox();
    if (box == nullptr) {
        return;
    }
    const QString password = TextOf(box).value_or(QString());
    // An empty box still reaches the keyring when the flag is set, and it is then written as an
    // empty password.
    if (password.isEmpty() && !keyringHeldPassword_) {
        return;
    }
    PasswordKeyring::WriteAndWait(password);
}

} // namespace fs::gui
