#include "lists/CellEditor.h"

#include "lists/FundListModel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace fs::gui {

CellEditor::CellEditor(QLineEdit* editBox, QObject* parent) : QObject(parent), editBox_(editBox) {
    if (editBox_) {
        editBox_->installEventFilter(this);
    }
}

CellEditor::~CellEditor() = default;

bool CellEditor::begin(QTableView& view, int row, int column, CommitHook hook) {
    commit();
    const auto* model = qobject_cast<const FundListModel*>(view.model());
    const FundList* list = model ? model->list() : nullptr;
    if (!editBox_ || list == nullptr || row < 0 || row >= list->rowCount() || column < 0 ||
        column >= list->columnCount()) {
        return false;
    }

    // The box lives over the list's cells, so it leaves the form's layout for
    // the list's viewport: the cell rectangle is then its geometry as it is.
    QWidget* viewport = view.viewport();
    if (editBox_->parentWidget() != viewport) {
        editBox_->setParent(viewport);
    }
    const QRect cell = view.visualRect(model->index(row, column));
    editBox_->setGeometry(cell.left(), cell.top() + 1, view.columnWidth(column),
                          std::max(cell.height() - 1, 1));
    const std::string_view text = list->cell(row, column);
    editBox_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));

    view_ = &view;
    hook_ = std::move(hook);
    row_ = row;
    column_ = column;
    editing_ = true;
    editBox_->show();
    editBox_->raise();
    editBox_->setFocus(Qt::OtherFocusReason);
    editBox_->selectAll();
    return true;
}

void CellEditor::commit() {
    if (!editing_) {
        return;
    }
    // Cleared first: hiding the box takes its focus away, which comes back
    // here as a second commit.
    editing_ = false;
    const QString text = editBox_ ? editBox_->text() : QString();
    if (editBox_) {
        editBox_->hide();
    }
    const auto* model = view_ ? qobject_cast<const FundListModel*>(view_->model()) : nullptr;
    FundList* list = model ? model->list() : nullptr;
    CommitHook hook = std::move(hook_);
    hook_ = {};
    // The list may have been refilled while the box was open; a cell that is
    // gone takes nothing.
    if (list == nullptr || row_ >= list->rowCount() || column_ >= list->columnCount()) {
        return;
    }
    list->setCell(row_, column_, text.toStdString());
    if (hook) {
        hook(*list, row_, column_);
    }
}

bool CellEditor::eventFilter(QObject* watched, QEvent* event) {
    // While the box is being destroyed it still sends events but is no longer
    // a QLineEdit; qobject_cast sees that, a compare through the QPointer
    // would cast the half-destroyed object.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box != nullptr && editing_ && box == editBox_) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<const QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                QPointer<QTableView> view = view_;
                commit();
                if (view) {
                    view->setFocus(Qt::OtherFocusReason);
                }
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            commit();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace fs::gui
