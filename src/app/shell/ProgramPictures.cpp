/*
 * Loads pictures from the program's compiled-in resources, registering them once on first use, and
 * fits them into labels.
 */
#include "shell/ProgramPictures.h"

#include <QLabel>

// Q_INIT_RESOURCE has to be used outside any namespace.
static void registerProgramResources() {
    Q_INIT_RESOURCE(resources);
}

namespace fs::gui {

QPixmap ProgramPicture(const QString& path) {
    // The function-local static runs the registration exactly once, thread-safely under the
    // language rules, before the first load.
    static const bool registered = (registerProgramResources(), true);
    (void)registered;
    return QPixmap(path);
}

void ShowPicture(QLabel* label, const QString& path) {
    if (label == nullptr) {
        return;
    }
    const QPixmap picture = ProgramPicture(path);
    if (picture.isNull()) {
        label->clear();
        return;
    }
    // A label without a size yet uses the picture's own size, so the picture is shown unscaled.
    const QSize room = label->size().isEmpty() ? picture.size() : label->size();
    label->setPixmap(picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    label->setAlignment(Qt::AlignCenter);
}

} // namespace fs::gui
