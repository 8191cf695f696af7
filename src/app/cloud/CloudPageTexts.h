#pragma once

#include <QPlainTextEdit>
#include <QString>

#include <string>
#include <string_view>

namespace fs::gui {

// Texts of the cloud features use "\r\n"; the text boxes keep line feeds.
inline QString BoxText(std::string_view text) {
    QString converted = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return converted;
}

// Appends at the end of a box and shows that end.
inline void AppendToBox(QPlainTextEdit& box, std::string_view text) {
    QTextCursor cursor = box.textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(BoxText(text));
    box.setTextCursor(cursor);
    box.ensureCursorVisible();
}

} // namespace fs::gui
