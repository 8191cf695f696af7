#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fs {

// The window a remembered control lives in.
enum class SettingsWindow { Filter, Main };

// One remembered setting: the text of one edit box, kept under a key of the
// settings file.
struct SettingsRow {
    std::string_view section;
    std::string_view key;
    SettingsWindow window;
    std::string_view control;     // the control's object name
    std::string_view formDefault; // the control's text in the form
    bool loaded;                  // false: written on every save, never read back
    bool secret;                  // the Tonghuashun password: kept in the keyring, never in the file
};

// What the settings file needs of the windows. The GUI implements it; a
// control the window does not have answers nullopt / false and is skipped.
class SettingsControlAccess {
public:
    virtual ~SettingsControlAccess() = default;
    virtual std::optional<std::string> ControlText(SettingsWindow window, std::string_view control) const = 0;
    virtual bool SetControlText(SettingsWindow window, std::string_view control, const std::string& text) = 0;
};

// The user's filter bounds, Tonghuashun login, list limits, chat nickname and
// scoring weights, kept between runs in the settings file (GBK INI, see
// IniFile).
class SettingsFile {
public:
    // The 50 rows in the order they are written.
    static std::span<const SettingsRow> Rows();

    // The row of the Tonghuashun password.
    static const SettingsRow& SecretRow();

    // DataFilePath("peizhi.ini").
    static std::string Path();

    // Sets every loaded row's control to the value found in the file; with a
    // missing file, section or key the control keeps its text (the form
    // default; the password box is emptied), while a key kept empty empties
    // it. The password row is
    // handed over like the others: in files this program wrote it is empty,
    // and a value left there by an older version reaches the control so that
    // the GUI can move it into the keyring (and fill the box from the keyring
    // when it is empty).
    static void Load(SettingsControlAccess& access);
    static void Load(const std::string& path, SettingsControlAccess& access);

    // Writes every row in table order in one rewrite, creating the file,
    // sections and keys as needed and leaving all other lines (the service
    // addresses among them) alone. The password key is always written empty.
    // False when the file could not be written; it is then left as it was.
    static bool Save(const SettingsControlAccess& access);
    static bool Save(const std::string& path, const SettingsControlAccess& access);
};

} // namespace fs
