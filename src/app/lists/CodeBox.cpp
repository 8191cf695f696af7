/*
 * Converts between the batch-query box's plain text, which uses line feeds, and the program's
 * code-line text, which uses "\r\n", and finds the page's widgets by object name. CodeBoxText adds
 * a carriage return before each line feed and SetCodeBoxText removes the one before each line
 * feed. The finders give nullptr when a widget or fund-list model is missing, and the helpers
 * built on them then do nothing.
 */
#include "lists/CodeBox.h"

#include "lists/FundListModel.h"

#include "lists/CodeFile.h"
#include "lists/CodeLines.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTabWidget>
#include <QTableView>

namespace fs::gui {

std::string CodeBoxText(const QPlainTextEdit& box) {
    const std::string text = box.toPlainText().toStdString();
    std::string lines;
    // The extra eighth is an estimate for the inserted carriage returns; text with more line feeds
    // simply lets the string grow.
    lines.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        if (c == '\n') {
            lines += '\r';
        }
        lines += c;
    }
    return lines;
}

void SetCodeBoxText(QPlainTextEdit& box, std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A carriage return of a CR LF pair would show as a line of its own.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        plain += text[i];
    }
    box.setPlainText(QString::fromStdString(plain));
}

QPlainTextEdit* FindCodeBox(const QTabWidget& pages) {
    return pages.findChild<QPlainTextEdit*>(QStringLiteral("编辑框_批量查询"));
}

void ShowLineCount(const QTabWidget& pages) {
    const QPlainTextEdit* box = FindCodeBox(pages);
    auto* count = pages.findChild<QLineEdit*>(QStringLiteral("编辑框_支基金"));
    if (box && count) {
        count->setText(QString::number(LineCount(CodeBoxText(*box))));
    }
}

void LoadCodeFile(const QTabWidget& pages) {
    if (QPlainTextEdit* box = FindCodeBox(pages)) {
        SetCodeBoxText(*box, ReadCodeFile());
        ShowLineCount(pages);
    }
}

QTableView* FindListView(const QTabWidget& pages, const char16_t* name) {
    return pages.findChild<QTableView*>(QString::fromUtf16(name));
}

FundList* ListOfView(const QTableView* view) {
    const auto* model = view ? qobject_cast<const FundListModel*>(view->model()) : nullptr;
    return model ? model->list() : nullptr;
}

void ScrollToRow(QTableView* view, int row) {
    if (view && view->model() && row >= 0) {
        view->scrollTo(view->model()->index(row, 0));
    }
}

} // namespace fs::gui
