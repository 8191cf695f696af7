#include "shell/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include <memory>

namespace fs::gui {

bool InstallQtTranslations(QCoreApplication& app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qt_zh_CN only names the module catalogues; should it be missing, the
    // base module's own still covers the dialogs.
    for (const QString& catalogue : {QStringLiteral("qt_zh_CN"), QStringLiteral("qtbase_zh_CN")}) {
        auto translator = std::make_unique<QTranslator>(&app);
        if (translator->load(catalogue, folder) && QCoreApplication::installTranslator(translator.get())) {
            static_cast<void>(translator.release()); // owned by the application
            return true;
        }
    }
    return false;
}

} // namespace fs::gui
