#include "platform/AtomicFile.h"

#include <QSaveFile>
#include <QString>

namespace fs {

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    QSaveFile file(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const auto size = static_cast<qint64>(bytes.size());
    // QSaveFile::commit() does not notice a flush that failed halfway (a
    // full disk) and would rename the cut-off file over the old one, so the
    // flush is checked here.
    if (file.write(bytes.data(), size) != size || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace fs
