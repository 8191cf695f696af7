/*
 * Sizes a window to a wanted size, capped by a share of its screen and kept above its minimums.
 */
#include "shell/DialogSize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace fs::gui {

void ResizeWithinScreen(QWidget& window, QSize wanted) {
    const QWidget* parent = window.parentWidget();
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        // For example, an available area of 1920×1080 gives a room of 1728×972.
        const QSize room = screen->availableGeometry().size() * kMostScreenShare;
        wanted = wanted.boundedTo(room);
    }
    // The minimums are applied last, so they win whenever they exceed the screen cap.
    window.resize(wanted.expandedTo(window.minimumSizeHint()).expandedTo(window.minimumSize()));
}

} // namespace fs::gui
