#pragma once

#include "settings/SettingsFile.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs::gui {

// Lets the settings file read and write the texts of the remembered boxes of
// the main window and the filter window, found by object name. Line edits,
// plain-text edits and combo boxes are understood; anything else (or a name
// no window has) is skipped. UI thread only.
//
// The main window's boxes are searched only in the given areas of it, never
// in its companion windows: the filter window has boxes of the same names as
// the algorithm page.
class SettingsBinding : public SettingsControlAccess {
public:
    SettingsBinding(std::vector<QWidget*> mainAreas, QWidget* filterWindow);

    std::optional<std::string> ControlText(SettingsWindow window, std::string_view control) const override;
    bool SetControlText(SettingsWindow window, std::string_view control, const std::string& text) override;

    // The settings file, then the password from the keyring into its box
    // when the file left the box empty (the keyring answers later).
    void load();
    // The settings file (the password key stays empty there), then the
    // password into the keyring, waiting briefly for it to answer.
    void save();

private:
    QWidget* findControl(SettingsWindow window, std::string_view control) const;
    QWidget* passwordBox() const;

    std::vector<QPointer<QWidget>> mainAreas_;
    QPointer<QWidget> filterWindow_;
    // Set when the keyring handed back a stored password this run, so an
    // emptied box at closing means "forget it" rather than "never known".
    bool keyringHeldPassword_ = false;
};

} // namespace fs::gui
