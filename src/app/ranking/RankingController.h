#pragma once

#include "ranking/FilterWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include <string>
#include <vector>

class QTableView;

namespace fs {
class FundList;
}

namespace fs::gui {

// The ranking button, the market index box, the heading clicks of the fund
// lists and the filter window's "筛选列表" button of one main window.
//
// Heading clicks:
//  - ranking list (page 1) and my-query list (page 12): the shared direction
//    (SharedSortDirection), a Yes/No question above 1000 rows; after a sort
//    of the ranking list the market index is recomputed;
//  - home list (page 0) and popularity list (page 10): a direction of their
//    own (SecondarySortDirection) that alternates the same way, a question
//    above 2000 rows.
// Every sort uses the column's kind (FundListColumnKind, HomeListColumnKind).
class RankingController : public QObject {
    Q_OBJECT

public:
    // Finds its controls by name in `window` (the main window, not its
    // companion windows) and connects them. While it lives, the market index
    // is written into 编辑框_市场指数.
    RankingController(QWidget& window, QTabWidget& pages, FilterWindow& filterWindow);
    ~RankingController() override;

    // The ranking button's sequence: page 1, the waiting notice, the ranking
    // fill from the ranked table with the limit of 编辑框_得分排序数量 (one
    // row per share-class family while 合并份额 is ticked), the closing
    // notice, the market index.
    void runRanking();

    // Whether 合并份额 is ticked.
    bool groupsClasses() const;

    // The heading click of the list view `view` at `column`.
    void sortAtHeading(QTableView& view, int column);

    // The filter window's "筛选列表": FilterList on the list of the current
    // page (0, 1 or 12); nothing on other pages.
    void filterCurrentList();

private:
    void connectHeadings();
    void connectShareClasses();

    QPointer<QWidget> window_;
    QPointer<QTabWidget> pages_;
    QPointer<FilterWindow> filterWindow_;
    QPointer<QLineEdit> limitBox_;
    QPointer<QCheckBox> groupBox_;
    bool ranking_ = false;
};

// A heading click with the direction shared by the ranking, my-query and
// portfolio lists: asks first above 1000 rows ("No" leaves the list and the
// direction as they are), sorts by the column's kind in the current direction
// and flips it. True when the list was sorted.
bool SortWithSharedDirection(FundList& list, int column, QWidget* parent = nullptr);

// AddFundsByCode on the process-wide table store, followed by one notice
// (200 ms, no sound) naming every code that was not found. Returns the number
// of rows placed.
int AddFundsByCodeWithNotice(FundList& list, const std::vector<std::string>& codes,
                             const std::vector<std::string>& extras, bool append);

} // namespace fs::gui
