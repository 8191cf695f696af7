#pragma once

class QCoreApplication;

namespace fs::gui {

// Installs Qt's own Chinese translations (the catalogue qt_zh_CN and the
// ones it names, qtbase_zh_CN among them) from Qt's translations folder, so
// the standard dialogs speak the program's language whatever the system's
// locale: message-box buttons (是/否/取消/确定), the file dialog. The
// translators belong to `app`. False when the catalogues are not installed;
// the dialogs then stay in English.
bool InstallQtTranslations(QCoreApplication& app);

} // namespace fs::gui
