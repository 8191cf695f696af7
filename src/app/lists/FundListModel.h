#pragma once

#include "lists/FundList.h"

#include <QAbstractTableModel>

#include <functional>
#include <string_view>

namespace fs::gui {

// Shows one fs::FundList in a view. The model follows the list through its
// observer interface: a bulk change (fill, sort, filter) is one model reset,
// a single row insert or removal the matching begin/end pair, a cell write a
// dataChanged of that cell. The list must be changed on the model's thread.
//
// The model registers itself with the list and unregisters when it dies; if
// the list dies first (or another observer replaces it) the model becomes
// empty and list() gives nullptr.
class FundListModel : public QAbstractTableModel, public FundListObserver {
    Q_OBJECT

public:
    explicit FundListModel(FundList& list, QObject* parent = nullptr);
    ~FundListModel() override;

    FundList* list() const { return list_; }

    // What a cell's tooltip says (asked when the mouse rests on it); an
    // empty text shows none. Without a source no cell has a tooltip.
    using ToolTipSource = std::function<QString(int row, int column)>;
    void setToolTipSource(ToolTipSource source) { toolTipSource_ = std::move(source); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // DisplayRole: the cell text; TextAlignmentRole: right for numbers;
    // ToolTipRole: what the tooltip source says.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Horizontal DisplayRole: the column heading.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Whether a cell text reads as a number ("1.25", "-59", "+3.5%"), which
    // the model aligns right.
    static bool looksNumeric(std::string_view text);

Q_SIGNALS:
    // The list's own current row or selection changed (not through the view).
    void listCurrentRowChanged(int row);
    void listSelectionChanged();
    // A bulk change made the list start over (refilled, sorted, filtered);
    // sent after the reset.
    void listStartedOver();

private:
    void bulkChangeBegun() override;
    void bulkChangeEnded() override;
    void rowsAboutToBeInserted(int first, int last) override;
    void rowsInserted() override;
    void rowsAboutToBeRemoved(int first, int last) override;
    void rowsRemoved() override;
    void cellChanged(int row, int column) override;
    void currentRowChanged(int row) override;
    void selectionChanged() override;
    void listDetached() override;
    void rowsStartedOver() override;

    FundList* list_ = nullptr;
    bool resetting_ = false;
    ToolTipSource toolTipSource_;
};

} // namespace fs::gui
