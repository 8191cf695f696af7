#pragma once

class QTableView;

namespace fs::gui {

class FundListModel;

// Prepares a table view to show a fund list: the model, column widths from
// the list's layout with the 1-pixel spacer columns hidden, whole-row
// extended selection, no word wrap, a fixed small row height (so 20,000 rows
// stay fast), no in-place editing, no built-in sorting (the heading click is
// left to the page), a row-number column (column 0) wide enough for five
// digits. The view's selection and current row are kept in step with the
// list's own, both ways, so list operations see what the user selected.
// Whenever the list starts over (a fill, a sort, a filter) the view shows its
// first row; the selection stays. The model is not owned by the view.
void SetUpFundListView(QTableView& view, FundListModel& model);

} // namespace fs::gui
