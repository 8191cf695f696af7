#pragma once

#include <string>
#include <string_view>

class QPlainTextEdit;
class QTabWidget;
class QTableView;

namespace fs {
class FundList;
}

namespace fs::gui {

// The text of the batch-query box as code lines: Qt keeps line feeds, the
// program's code lines are separated by "\r\n".
std::string CodeBoxText(const QPlainTextEdit& box);

// Puts code lines ("\r\n" or lone line feeds) into the box.
void SetCodeBoxText(QPlainTextEdit& box, std::string_view text);

// The batch-query box 编辑框_批量查询 among the pages; nullptr without it.
QPlainTextEdit* FindCodeBox(const QTabWidget& pages);

// Shows the line count of the box in 编辑框_支基金.
void ShowLineCount(const QTabWidget& pages);

// Puts the code file's text into the box and shows its line count; a missing
// or unreadable file gives an empty box. (The portfolio's load uses it too.)
void LoadCodeFile(const QTabWidget& pages);

// The list view of that name among the pages and the fund list its model
// shows; nullptr when there is no such view or it shows no fund list yet.
QTableView* FindListView(const QTabWidget& pages, const char16_t* name);
FundList* ListOfView(const QTableView* view);

// Scrolls the view so that `row` is visible; nothing for -1.
void ScrollToRow(QTableView* view, int row);

} // namespace fs::gui
