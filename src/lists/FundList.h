#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

// One column of a fund list as the form defines it.
struct ListColumn {
    std::string heading;
    int width = 0; // pixels; 1 marks a hidden spacer column
};

// Receives the changes of a FundList, so a view model can follow them.
// Bulk operations (fills, sorts, filters) announce themselves with
// bulkChangeBegun/Ended and send nothing in between: one reset instead of
// 20,000 row signals.
class FundListObserver {
public:
    virtual ~FundListObserver() = default;
    virtual void bulkChangeBegun() = 0;
    virtual void bulkChangeEnded() = 0;
    virtual void rowsAboutToBeInserted(int first, int last) = 0;
    virtual void rowsInserted() = 0;
    virtual void rowsAboutToBeRemoved(int first, int last) = 0;
    virtual void rowsRemoved() = 0;
    virtual void cellChanged(int row, int column) = 0;
    virtual void currentRowChanged(int row) = 0;
    virtual void selectionChanged() = 0;
    // The list no longer reports to this observer: it is being destroyed or
    // another observer took its place. The observer must forget the list.
    virtual void listDetached() {}
    // Follows bulkChangeEnded when that change made the list start over: it
    // was emptied and refilled, got rows put at its head, was sorted or was
    // renumbered after a filter. What a view showed before says nothing about
    // the new rows, so it shows the first row again. Edits in place, appends
    // and removals keep the view where it is.
    virtual void rowsStartedOver() {}
};

// The table of cells behind every fund list: rows of texts (UTF-8) under a
// fixed set of columns, a current row and a selection. Every list operation
// works on this class; the GUI only shows it.
//
// Reads outside the table give the empty text; writes to a column the list
// does not have are dropped (a 52-column list has no column 74).
class FundList {
public:
    explicit FundList(std::vector<ListColumn> columns = {});
    ~FundList();
    // A copy has the same columns, rows, selection and current row but no
    // observer: an observer follows exactly one list.
    FundList(const FundList& other);
    // Replaces the columns and rows as one bulk change; the observer stays.
    FundList& operator=(const FundList& other);
    // Moving takes the rows and leaves the source empty (same columns); each
    // list keeps its own observer, which is told of the change. An observed
    // list should therefore stay where it is (a member, or behind a pointer).
    FundList(FundList&& other) noexcept;
    FundList& operator=(FundList&& other) noexcept;

    int columnCount() const { return static_cast<int>(columns_.size()); }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // A column outside the list gives an empty heading of width 0.
    const ListColumn& column(int index) const;
    const std::vector<ListColumn>& columns() const { return columns_; }

    std::string_view cell(int row, int column) const;
    void setCell(int row, int column, std::string text);

    // Inserts an empty row before `at` (or appends when at < 0 or past the
    // end) and returns its index.
    int insertRow(int at = -1);
    void removeRow(int row);
    // Removes the given rows in any order; duplicates and out-of-range
    // indexes are ignored.
    void removeRows(std::vector<int> rows);
    void clear();

    // -1 when there is none.
    int currentRow() const { return currentRow_; }
    void setCurrentRow(int row);

    bool isSelected(int row) const;
    void setSelected(int row, bool selected);
    void clearSelection();
    // Ascending row indexes.
    std::vector<int> selectedRows() const;

    // Reorders all rows: the new row i is the old row order[i]. `order` must
    // be a permutation of 0..rowCount()-1; otherwise nothing changes.
    bool reorder(const std::vector<int>& order);

    // Groups many changes into one notification; nests.
    void beginBulkChange();
    void endBulkChange();
    bool inBulkChange() const { return bulkDepth_ > 0; }

    // One observer at a time; a replaced observer is told by listDetached.
    void setObserver(FundListObserver* observer);
    // Unregisters `observer` if it is the current one, without calling it
    // back (for an observer that is going away).
    void removeObserver(const FundListObserver* observer);
    FundListObserver* observer() const { return observer_; }

    // Renumbers column 0 of every row with its 1-based position.
    void renumber();

private:
    struct Row {
        std::vector<std::string> cells; // only up to the last written column
        bool selected = false;
    };

    bool validRow(int row) const { return row >= 0 && row < rowCount(); }

    std::vector<ListColumn> columns_;
    std::vector<Row> rows_;
    int currentRow_ = -1;
    int bulkDepth_ = 0;
    bool startsOver_ = false; // set within the running bulk change
    FundListObserver* observer_ = nullptr;
};

// Scoped bulk change.
class BulkChange {
public:
    explicit BulkChange(FundList& list) : list_(list) { list_.beginBulkChange(); }
    ~BulkChange() { list_.endBulkChange(); }
    BulkChange(const BulkChange&) = delete;
    BulkChange& operator=(const BulkChange&) = delete;

private:
    FundList& list_;
};

} // namespace fs
