#include "lists/FundListView.h"

#include "lists/FundListModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace fs::gui {

namespace {

// Keeps the view's selection and current row in step with the list's own,
// both ways. The list is the truth: operations on the list (fills, sorts,
// stash) read its selection, and what they change shows in the view. A flag
// stops the echo of each side's change coming back.
class SelectionSync : public QObject {
public:
    SelectionSync(QTableView& view, FundListModel& model) : QObject(&view), view_(&view), model_(&model) {
        QItemSelectionModel* selection = view.selectionModel();
        connect(selection, &QItemSelectionModel::selectionChanged, this,
                [this](const QItemSelection& selected, const QItemSelection& deselected) {
                    takeViewSelection(selected, deselected);
                });
        connect(selection, &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current) { takeViewCurrent(current); });
        connect(&model, &FundListModel::listSelectionChanged, this,
                &SelectionSync::scheduleShowListSelection);
        connect(&model, &FundListModel::listCurrentRowChanged, this, [this] { showListCurrentRow(); });
        connect(&model, &QAbstractItemModel::modelReset, this, [this] {
            showListSelection();
            showListCurrentRow();
        });
        // Comes after the reset, so it also undoes the scroll to the current
        // row that a sort moved far down: the user asked to see the new
        // order, and a fresh fill's best fund is row 1.
        connect(&model, &FundListModel::listStartedOver, this, [this] {
            if (view_) {
                view_->scrollToTop();
            }
        });
        showListSelection();
        showListCurrentRow();
    }

private:
    class Guard {
    public:
        explicit Guard(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
        ~Guard() { flag_ = previous_; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        bool& flag_;
        bool previous_;
    };

    // Only the rows that changed are touched, so a click in a 20,000-row
    // list costs one or two rows, not a scan.
    void takeViewSelection(const QItemSelection& selected, const QItemSelection& deselected) {
        FundList* list = model_ ? model_->list() : nullptr;
        if (syncing_ || !list || !view_) {
            return;
        }
        const Guard guard(syncing_);
        QItemSelectionModel* selection = view_->selectionModel();
        for (const QItemSelectionRange& range : deselected) {
            for (int row = range.top(); row <= range.bottom(); ++row) {
                list->setSelected(row, selection->rowIntersectsSelection(row, QModelIndex()));
            }
        }
        for (const QItemSelectionRange& range : selected) {
            for (int row = range.top(); row <= range.bottom(); ++row) {
                list->setSelected(row, true);
            }
        }
    }

    void takeViewCurrent(const QModelIndex& current) {
        FundList* list = model_ ? model_->list() : nullptr;
        if (syncing_ || !list) {
            return;
        }
        const Guard guard(syncing_);
        list->setCurrentRow(current.isValid() ? current.row() : -1);
    }

    // A list operation may select row after row; the view catches up once,
    // when control returns to the event loop.
    void scheduleShowListSelection() {
        if (syncing_ || pending_) {
            return;
        }
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            showListSelection();
        });
    }

    void showListSelection() {
        FundList* list = model_ ? model_->list() : nullptr;
        if (!view_ || !model_) {
            return;
        }
        const Guard guard(syncing_);
        QItemSelection wanted;
        if (list) {
            const int lastColumn = model_->columnCount() - 1;
            const std::vector<int> rows = list->selectedRows();
            for (std::size_t i = 0; i < rows.size();) {
                std::size_t j = i;
                while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) {
                    ++j;
                }
                wanted.select(model_->index(rows[i], 0), model_->index(rows[j], std::max(lastColumn, 0)));
                i = j + 1;
            }
        }
        view_->selectionModel()->select(wanted, QItemSelectionModel::ClearAndSelect);
    }

    void showListCurrentRow() {
        FundList* list = model_ ? model_->list() : nullptr;
        if (!view_ || !model_) {
            return;
        }
        const Guard guard(syncing_);
        const int row = list ? list->currentRow() : -1;
        QItemSelectionModel* selection = view_->selectionModel();
        if (row < 0) {
            selection->clearCurrentIndex();
        } else if (selection->currentIndex().row() != row) {
            selection->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
        }
    }

    QPointer<QTableView> view_;
    QPointer<FundListModel> model_;
    bool syncing_ = false;
    bool pending_ = false;
};

int CompactRowHeight(const QTableView& view) {
    return view.fontMetrics().height() + 6;
}

// Column 0 holds the row number; lists of ten thousand rows and more need
// five digits, and the form's 40 pixels cut them in most fonts.
constexpr int kRowNumberDigits = 5;

// What a cell of kRowNumberDigits digits needs in this view: the text, the
// style's cell margins and the grid line.
int RowNumberColumnWidth(const QTableView& view) {
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    option.text = QString(kRowNumberDigits, QLatin1Char('8'));
    const QSize cell = view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view);
    return cell.width() + (view.showGrid() ? 1 : 0);
}

} // namespace

void SetUpFundListView(QTableView& view, FundListModel& model) {
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setSortingEnabled(false);
    view.setWordWrap(false);
    view.setCornerButtonEnabled(false);

    QHeaderView* rows = view.verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(CompactRowHeight(view));

    QHeaderView* columns = view.horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(false);
    columns->setHighlightSections(false);
    columns->setMinimumSectionSize(1);
    if (const FundList* list = model.list()) {
        for (int column = 0; column < list->columnCount(); ++column) {
            const int width = list->column(column).width;
            if (width <= 1) {
                view.setColumnHidden(column, true);
            } else if (column == 0) {
                view.setColumnWidth(column, std::max(width, RowNumberColumnWidth(view)));
            } else {
                view.setColumnWidth(column, width);
            }
        }
    }

    new SelectionSync(view, model); // owned by the view
}

} // namespace fs::gui
