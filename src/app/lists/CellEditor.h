#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QTableView>

#include <functional>

namespace fs {
class FundList;
}

namespace fs::gui {

// Edits one cell of a fund list in place with the window's hidden edit box
// (编辑框_列表框): the box is laid over the cell with the cell's text, and
// Enter, Escape and the box losing the focus all write the box's text into
// the cell (Escape as well: it closes the box, it does not undo) and hide it.
// After the write the list's commit hook runs for the edited cell.
class CellEditor : public QObject {
    Q_OBJECT

public:
    using CommitHook = std::function<void(FundList& list, int row, int column)>;

    // The edit box stays where its owner put it until the first edit.
    explicit CellEditor(QLineEdit* editBox, QObject* parent = nullptr);
    ~CellEditor() override;

    // Starts editing the cell of the view's list; false (and nothing shown)
    // when the view shows no fund list or the cell is outside it. A cell
    // still being edited is committed first.
    bool begin(QTableView& view, int row, int column, CommitHook hook = {});

    // Writes the box's text into the cell and hides the box; nothing while
    // no edit is running.
    void commit();

    bool isEditing() const { return editing_; }
    int row() const { return row_; }
    int column() const { return column_; }
    QLineEdit* editBox() const { return editBox_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> editBox_;
    QPointer<QTableView> view_;
    CommitHook hook_;
    int row_ = -1;
    int column_ = -1;
    bool editing_ = false;
};

} // namespace fs::gui
