/*
 * Reads and writes the code file, turning its GBK bytes on disk into UTF-8 text in memory and
 * back. Reading also makes every line break "\r\n"; writing replaces the file atomically.
 */
#include "lists/CodeFile.h"

#include "platform/AtomicFile.h"
#include "platform/DataDirectory.h"
#include "toolkit/Encoding.h"

#include <QFile>
#include <QString>

namespace fs {

namespace {

// Puts '\r' before each '\n' that lacks one, so "a\nb\r\nc" becomes "a\r\nb\r\nc"; text without
// '\n' comes back unchanged.
std::string WithCarriageReturns(std::string text) {
    if (text.find('\n') == std::string::npos) {
        return text;
    }
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            result += '\r';
        }
        result += text[i];
    }
    return result;
}

} // namespace

std::string CodeFilePath() {
    return DataFilePath(kCodeFileName);
}

std::string ReadCodeFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    return WithCarriageReturns(DecodeTextFile(std::string_view(bytes.constData(), bytes.size())));
}

bool WriteCodeFile(std::string_view text, const std::string& path) {
    const std::string bytes = Utf8ToGbk(text);
    // An empty conversion of non-empty text is taken as a failed conversion, and nothing is
    // written.
    if (bytes.empty() && !text.empty()) {
        return false; // no converter: keep the old file rather than blank it
    }
    return WriteFileAtomically(path, bytes);
}

} // namespace fs
