/*
 * Keeps rows of text cells, each row with a selection flag, plus the current row, and reports
 * changes to one observer at most. A single edit notifies at once. Inside a bulk change, where
 * nested begins and ends are counted by bulkDepth_, those calls are skipped, and the observer gets
 * one begin and one end instead. It also gets rowsStartedOver when the rows were replaced or
 * reordered as a whole (startsOver_). currentRow_ is -1 when no row is current and is remapped by
 * every insert, removal and reorder. Copies and moves carry the columns, rows and current row,
 * never the observer.
 */
#include "lists/FundList.h"

#include <algorithm>
#include <utility>

namespace fs {

FundList::FundList(std::vector<ListColumn> columns) : columns_(std::move(columns)) {}

// The observer is told before the list goes away.
FundList::~FundList() {
    if (observer_) {
        observer_->listDetached();
    }
}

// The observer is not copied: the copy starts with none.
FundList::FundList(const FundList& other)
    : columns_(other.columns_), rows_(other.rows_), currentRow_(other.currentRow_) {}

FundList& FundList::operator=(const FundList& other) {
    if (this != &other) {
        // Assignment keeps this list's observer; the bulk change with startsOver_ gives it one
        // begin, one end and rowsStartedOver.
        BulkChange bulk(*this);
        columns_ = other.columns_;
        rows_ = other.rows_;
        currentRow_ = other.currentRow_;
        startsOver_ = true;
    }
    return *this;
}

FundList::FundList(FundList&& other) noexcept : columns_(other.columns_) {
    // The moved-from list's observer sees its rows emptied as one bulk change that starts over;
    // that list is left with no current row.
    BulkChange bulk(other);
    rows_ = std::move(other.rows_);
    // A moved-from vector's contents are unspecified, so it is cleared to be surely empty.
    other.rows_.clear();
    other.startsOver_ = true;
    currentRow_ = std::exchange(other.currentRow_, -1);
}

FundList& FundList::operator=(FundList&& other) noexcept {
    if (this != &other) {
        // Both lists may have observers, and each sees its own bulk change.
        BulkChange bulkThis(*this);
        BulkChange bulkOther(other);
        columns_ = other.columns_;
        rows_ = std::move(other.rows_);
        other.rows_.clear();
        currentRow_ = std::exchange(other.currentRow_, -1);
        startsOver_ = true;
        other.startsOver_ = true;
    }
    return *this;
}

const ListColumn& FundList::column(int index) const {
    // An index out of range gives one shared default column instead of failing.
    static const ListColumn kNoColumn;
    if (index < 0 || index >= columnCount()) {
        return kNoColumn;
    }
    return columns_[static_cast<std::size_t>(index)];
}

void FundList::setObserver(FundListObserver* observer) {
    if (observer == observer_) {
        return;
    }
    // The old observer is told it is detached; setting the same observer again does nothing.
    FundListObserver* previous = std::exchange(observer_, observer);
    if (previous) {
        previous->listDetached();
    }
    // Joining in the middle of a bulk change: the observer still gets a
    // matching begin for the end it will see.
    if (observer_ && bulkDepth_ > 0) {
        observer_->bulkChangeBegun();
    }
}

void FundList::removeObserver(const FundListObserver* observer) {
    // Only the present observer is dropped, and it is not sent listDetached; null is ignored.
    if (observer && observer == observer_) {
        observer_ = nullptr;
    }
}

std::string_view FundList::cell(int row, int column) const {
    // A row may hold fewer cells than there are columns, so a cell past the stored ones reads as
    // empty, as do out-of-range rows and columns.
    if (!validRow(row) || column < 0) {
        return {};
    }
    const auto& cells = rows_[static_cast<std::size_t>(row)].cells;
    if (static_cast<std::size_t>(column) >= cells.size()) {
        return {};
    }
    return cells[static_cast<std::size_t>(column)];
}

void FundList::setCell(int row, int column, std::string text) {
    if (!validRow(row) || column < 0 || column >= columnCount()) {
        return;
    }
    auto& cells = rows_[static_cast<std::size_t>(row)].cells;
    if (static_cast<std::size_t>(column) >= cells.size()) {
        // An empty text for a cell not yet stored changes nothing, since that cell already reads
        // as empty, and nothing is reported.
        if (text.empty()) {
            return;
        }
        cells.resize(static_cast<std::size_t>(column) + 1);
    }
    cells[static_cast<std::size_t>(column)] = std::move(text);
    if (observer_ && bulkDepth_ == 0) {
        observer_->cellChanged(row, column);
    }
}

int FundList::insertRow(int at) {
    // Any position out of range appends the row.
    if (at < 0 || at > rowCount()) {
        at = rowCount();
    }
    const bool notify = observer_ && bulkDepth_ == 0;
    if (notify) {
        observer_->rowsAboutToBeInserted(at, at);
    }
    rows_.insert(rows_.begin() + at, Row{});
    // A fill that puts its rows ahead of the old ones (or into an emptied
    // list) starts the list over; a single insert does not.
    if (at == 0 && bulkDepth_ > 0) {
        startsOver_ = true;
    }
    // A current row at or after the insert point moves down one: current 3, insert at 2, current
    // 4.
    if (currentRow_ >= at) {
        ++currentRow_;
    }
    if (notify) {
        observer_->rowsInserted();
    }
    return at;
}

void FundList::removeRow(int row) {
    if (!validRow(row)) {
        return;
    }
    const bool notify = observer_ && bulkDepth_ == 0;
    if (notify) {
        observer_->rowsAboutToBeRemoved(row, row);
    }
    rows_.erase(rows_.begin() + row);
    // Removing the current row leaves no current row; a later current row moves up one.
    if (currentRow_ == row) {
        currentRow_ = -1;
    } else if (currentRow_ > row) {
        --currentRow_;
    }
    if (notify) {
        observer_->rowsRemoved();
    }
}

void FundList::removeRows(std::vector<int> rows) {
    // Sorted, made unique and cut to valid rows: {5, 2, 5, -1} becomes {2, 5}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return !validRow(r); }), rows.end());
    if (rows.empty()) {
        return;
    }
    if (rows.size() == 1) {
        // A single row goes through removeRow, so the observer gets a per-row notice rather than a
        // bulk change.
        removeRow(rows.front());
        return;
    }
    BulkChange bulk(*this);
    // One pass: keep every row not listed, remapping the current row.
    std::vector<Row> kept;
    kept.reserve(rows_.size() - rows.size());
    int newCurrent = -1;
    std::size_t next = 0;
    // rows is sorted, so one index next walks it alongside i.
    for (int i = 0; i < rowCount(); ++i) {
        if (next < rows.size() && rows[next] == i) {
            ++next;
            continue;
        }
        if (i == currentRow_) {
            newCurrent = static_cast<int>(kept.size());
        }
        kept.push_back(std::move(rows_[static_cast<std::size_t>(i)]));
    }
    rows_ = std::move(kept);
    // newCurrent stays -1 when the current row was removed. startsOver_ is not set, so the
    // observer gets only the begin and end.
    currentRow_ = newCurrent;
}

void FundList::clear() {
    // Starts over even when the list was already empty.
    BulkChange bulk(*this);
    rows_.clear();
    currentRow_ = -1;
    startsOver_ = true;
}

void FundList::setCurrentRow(int row) {
    // An invalid row means no current row; an unchanged value reports nothing.
    const int value = validRow(row) ? row : -1;
    if (value == currentRow_) {
        return;
    }
    currentRow_ = value;
    if (observer_ && bulkDepth_ == 0) {
        observer_->currentRowChanged(currentRow_);
    }
}

bool FundList::isSelected(int row) const {
    return validRow(row) && rows_[static_cast<std::size_t>(row)].selected;
}

void FundList::setSelected(int row, bool selected) {
    if (!validRow(row) || rows_[static_cast<std::size_t>(row)].selected == selected) {
        return;
    }
    rows_[static_cast<std::size_t>(row)].selected = selected;
    if (observer_ && bulkDepth_ == 0) {
        observer_->selectionChanged();
    }
}

void FundList::clearSelection() {
    bool changed = false;
    for (auto& row : rows_) {
        // The flag is read before clearing, and one notification covers all rows.
        changed = changed || row.selected;
        row.selected = false;
    }
    if (changed && observer_ && bulkDepth_ == 0) {
        observer_->selectionChanged();
    }
}

std::vector<int> FundList::selectedRows() const {
    std::vector<int> result;
    for (int i = 0; i < rowCount(); ++i) {
        if (rows_[static_cast<std::size_t>(i)].selected) {
            result.push_back(i);
        }
    }
    return result;
}

bool FundList::reorder(const std::vector<int>& order) {
    // order must be a permutation of 0 to n-1, with order[i] the old index of new row i; otherwise
    // nothing changes and false is given. With {2, 0, 1}, old row 2 comes first and a current row
    // 0 becomes 1.
    if (order.size() != rows_.size()) {
        return false;
    }
    std::vector<char> seen(order.size(), 0);
    for (int index : order) {
        if (index < 0 || index >= rowCount() || seen[static_cast<std::size_t>(index)]) {
            return false;
        }
        seen[static_cast<std::size_t>(index)] = 1;
    }
    BulkChange bulk(*this);
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    int newCurrent = -1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == currentRow_) {
            newCurrent = static_cast<int>(i);
        }
        sorted.push_back(std::move(rows_[static_cast<std::size_t>(order[i])]));
    }
    rows_ = std::move(sorted);
    currentRow_ = newCurrent;
    startsOver_ = true;
    return true;
}

void FundList::beginBulkChange() {
    // Only the outermost begin reaches the observer.
    if (bulkDepth_++ == 0 && observer_) {
        observer_->bulkChangeBegun();
    }
}

void FundList::endBulkChange() {
    // An end without a begin is ignored.
    if (bulkDepth_ == 0) {
        return;
    }
    if (--bulkDepth_ > 0) {
        return;
    }
    // The flag is reset even without an observer, so a later bulk change does not start over by
    // mistake.
    const bool startedOver = std::exchange(startsOver_, false);
    if (observer_) {
        observer_->bulkChangeEnded();
    }
    if (observer_ && startedOver) {
        observer_->rowsStartedOver();
    }
}

void FundList::renumber() {
    // Writes 1-based numbers into column 0. Inside the bulk change each setCell stays silent, and
    // the observer learns of the rewrite through rowsStartedOver.
    BulkChange bulk(*this);
    startsOver_ = true;
    for (int i = 0; i < rowCount(); ++i) {
        setCell(i, 0, std::to_string(i + 1));
    }
}

} // namespace fs
