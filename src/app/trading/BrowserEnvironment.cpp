#include "trading/BrowserEnvironment.h"

#include "trading/BrowserControl.h"

#ifdef FUNDSCORER_HAVE_WEBENGINE
#include "trading/WebEngineBrowser.h"
#endif

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>

#include <unistd.h>

namespace fs::gui {

namespace {

BrowserFactory& FactoryOverride() {
    static BrowserFactory factory;
    return factory;
}

void AppendChromiumFlag(const QByteArray& flag) {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.split(' ').contains(flag)) {
        return;
    }
    if (!flags.isEmpty()) {
        flags += ' ';
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + flag);
}

bool Offscreen() {
    return qgetenv("QT_QPA_PLATFORM").startsWith("offscreen");
}

// Says in the frame why it stays empty.
void ShowNoBrowserNote(QFrame& frame) {
    for (QLabel* note : frame.findChildren<QLabel*>()) {
        note->setText(QStringLiteral("内嵌网页未启用：此程序在没有网页引擎的环境中运行。"));
    }
}

} // namespace

void PrepareEmbeddedBrowsers() {
    if (!EmbeddedBrowsersEnabled()) {
        return;
    }
    // WebEngine draws with OpenGL contexts shared across windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    // Chromium's own pages (a site that cannot be reached, a failed
    // certificate) speak the program's language, whatever the system locale;
    // a language the user set in the flags stays his.
    if (!qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--lang=")) {
        AppendChromiumFlag(kBrowserLanguageFlag);
    }
    if (Offscreen()) {
        // No GPU and no window system: Chromium and the Qt Quick scene the
        // view draws into both render in software.
        AppendChromiumFlag("--disable-gpu");
        if (qgetenv("QT_QUICK_BACKEND").isEmpty()) {
            qputenv("QT_QUICK_BACKEND", "software");
        }
    }
}

bool EmbeddedBrowsersEnabled() {
#ifdef FUNDSCORER_HAVE_WEBENGINE
    return qgetenv("FUNDSCORER_NO_BROWSER") != "1";
#else
    return false;
#endif
}

BrowserControl* CreateBrowser(TradingBrowser which, QFrame& frame, const QUrl& startPage) {
    if (const BrowserFactory& factory = FactoryOverride()) {
        return factory(which, frame, startPage);
    }
#ifdef FUNDSCORER_HAVE_WEBENGINE
    if (EmbeddedBrowsersEnabled()) {
        auto* browser = new WebEngineBrowser(frame); // owned by the frame
        browser->navigate(startPage);
        return browser;
    }
#endif
    ShowNoBrowserNote(frame);
    return nullptr;
}

void SetBrowserFactoryForTests(BrowserFactory factory) {
    FactoryOverride() = std::move(factory);
}

} // namespace fs::gui
