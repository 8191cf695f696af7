#pragma once

#include "lists/CellEditor.h"

#include "lists/ListMenus.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTabWidget>

#include <functional>
#include <string>
#include <vector>

class QPoint;
class QTableView;

namespace fs {
class FundList;
}

namespace fs::gui {

// The gestures of the main window's lists: double-click, right-click menus,
// the Delete and Insert keys, in-place editing of cells, and the list buttons
// "清除无数据" and "清空" and the tutorial list.
//
// Each list is looked up by its view's object name whenever a gesture
// arrives and is the fund list its view's model shows, so a list that gets
// its model later (the portfolio, the holdings lists, the ratings) answers
// from then on; a view without one answers as an empty list.
class ListInteractions : public QObject {
    Q_OBJECT

public:
    using NoticeSink = std::function<void(int durationMs, const QString& text, int sound)>;
    using HoldingsLookup = std::function<void(const std::vector<std::string>& codes)>;

    // Wires the controls found under `window` (the main window); `window`
    // owns the controller.
    explicit ListInteractions(QWidget* window);
    ~ListInteractions() override;

    // Runs after a cell edit of that list is written (the portfolio
    // recomputes its row).
    void setCellCommitHook(const QString& viewName, CellEditor::CommitHook hook);

    // The fund-holdings look-up; until one is set, the holdings items say
    // that it is not available.
    void setHoldingsLookup(HoldingsLookup lookup);

    // Where notices go; ShowNotice unless replaced.
    void setNoticeSink(NoticeSink sink);

    CellEditor& cellEditor() { return *cellEditor_; }

    // The actions of the menus and keys, on the list of the named view.
    void runListAction(const QString& viewName, ListAction action);
    // An item of the form menu "批量结果", as if chosen now.
    void runBatchResultItem(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class DoubleClick { None, FundPage, FundOrStockPage, Portfolio, EditCell };
    enum class RightClick { None, BatchResultMenu, FundMenu };
    struct Gestures {
        const char16_t* viewName;
        DoubleClick doubleClick;
        RightClick rightClick;
        ListMenu menu; // for RightClick::FundMenu
        bool keys;     // Delete and Insert
    };
    static const Gestures kGestures[];

    static constexpr const char16_t* kRankingListName = u"超级列表框2";
    static constexpr const char16_t* kMyQueryListName = u"超级列表框4";
    static constexpr const char16_t* kHoldingsFundListName = u"超级列表框_基金持仓1";

    void wireView(QTableView* view, const Gestures& gestures);
    void wireButtons();
    void wireTutorials();

    bool onDoubleClick(QTableView& view, const Gestures& gestures, const QPoint& pos);
    bool onRightClick(QTableView& view, const Gestures& gestures, const QPoint& globalPos);
    bool onKey(QTableView& view, const Gestures& gestures, int key);

    void openFundPage(const FundList* list);
    void openHeldStockOrFund(const FundList* list, int x);
    void doubleClickPortfolio(QTableView& view, const QPoint& pos);
    void editCellAt(QTableView& view, const QPoint& pos);
    void openTutorial();

    void openCodePages(const FundList* list, ListAction action);
    void deleteSelected(FundList* list);
    // "-排名历史-" and "-得分解释-": the window of the current row's fund.
    void openFundWindow(const FundList* list, ListAction action);
    void lookUpHoldings(const FundList* list);
    void putIntoMyQuery(const FundList* list);
    void removeFromList(const FundList* list, const QString& targetName);
    void dropStockHolders(const FundList* list, const QString& targetName);

    void findInMyQuery();

    // The list shown by the view of that name, or the process-wide list of
    // that name; nullptr when there is neither.
    FundList* listNamed(const QString& viewName) const;
    QTableView* viewNamed(const QString& viewName) const;
    void showPage(int page);
    void notify(int durationMs, const QString& text, int sound) const;
    void notifyEmptySelection(int durationMs) const;

    QWidget* window_;
    QPointer<QTabWidget> tabs_;
    CellEditor* cellEditor_ = nullptr; // child of this controller
    QHash<QObject*, const Gestures*> watched_;
    QHash<QString, CellEditor::CommitHook> commitHooks_;
    HoldingsLookup holdingsLookup_;
    NoticeSink noticeSink_;
};

} // namespace fs::gui
