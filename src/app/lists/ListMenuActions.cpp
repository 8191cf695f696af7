/*
 * Carries out the actions chosen from list menus, keys and the form's batch-result menu for
 * ListInteractions. runListAction resolves the named view's list and dispatches on the ListAction
 * to a helper; each helper checks for a current row or a selection, raises the empty-selection
 * notice when there is none, and otherwise acts, often on another list found by name.
 * runBatchResultItem interprets a menu id together with the current tab index and works between
 * the ranking and my-query lists.
 */
#include "lists/ListInteractions.h"

#include "estimate/EstimateAccuracyDialog.h"
#include "history/HistoryDialogs.h"
#include "lists/BrowserLinks.h"
#include "ranking/ShareClassActions.h"
#include "shell/AppContext.h"
#include "shell/Utf8Text.h"

#include "analysis/Holdings.h"
#include "lists/FundListColumns.h"
#include "lists/ListActions.h"
#include "lists/ListNotices.h"
#include "lists/SafeLinks.h"
#include "ranking/RankingFill.h"

#include <QRadioButton>
#include <QTableView>

// The actions of the list menus, the keys and the form menu "批量结果".

namespace fs::gui {

namespace {

// Tab indices of the main tab widget that showPage switches to after an action.
constexpr int kRankingPage = 1;
constexpr int kMyQueryPage = 12;
constexpr int kHoldingsPage = 13;

} // namespace

// `list` may be null; each helper checks it before use.
void ListInteractions::runListAction(const QString& viewName, ListAction action) {
    FundList* list = listNamed(viewName);
    switch (action) {
    case ListAction::None:
        break;
    case ListAction::Details:
        openFundPage(list);
        break;
    case ListAction::Buy:
    case ListAction::Sell:
        openCodePages(list, action);
        break;
    case ListAction::Delete:
        deleteSelected(list);
        break;
    case ListAction::Holdings:
        lookUpHoldings(list);
        break;
    case ListAction::ToMyQuery:
        putIntoMyQuery(list);
        break;
    case ListAction::RemoveFromRanking:
        removeFromList(list, QString::fromUtf16(kRankingListName));
        break;
    case ListAction::RemoveFromMyQuery:
        removeFromList(list, QString::fromUtf16(kMyQueryListName));
        break;
    case ListAction::DropStockHoldersFromHoldings:
        dropStockHolders(list, QString::fromUtf16(kHoldingsFundListName));
        break;
    case ListAction::DropStockHoldersFromMyQuery:
        dropStockHolders(list, QString::fromUtf16(kMyQueryListName));
        break;
    case ListAction::RankHistory:
    case ListAction::ScoreExplanation:
    case ListAction::EstimateAccuracy:
        openFundWindow(list, action);
        break;
    case ListAction::ExpandShareClasses:
        ExpandSelectedShareClasses(
            list, [this](int ms, const QString& text, int sound) { notify(ms, text, sound); });
        break;
    case ListAction::CompareShareClasses:
        CompareCurrentShareClasses(
            list, window_, [this](int ms, const QString& text, int sound) { notify(ms, text, sound); });
        break;
    }
}

void ListInteractions::openFundWindow(const FundList* list, ListAction action) {
    if (list == nullptr || list->currentRow() < 0) {
        notifyEmptySelection(1000);
        return;
    }
    const int row = list->currentRow();
    // Only the first six characters of the code cell are passed on.
    const QString code = Q(list->cell(row, kFundCodeColumn)).left(6);
    const QString name = Q(list->cell(row, FundListColumns::Instance().name));
    if (action == ListAction::RankHistory) {
        ShowRankHistory(window_, code, name);
    } else if (action == ListAction::EstimateAccuracy) {
        ShowEstimateAccuracy(window_, code);
    } else {
        ShowScoreExplanation(window_, code, name);
    }
}

void ListInteractions::openCodePages(const FundList* list, ListAction action) {
    if (list == nullptr || list->selectedRows().empty()) {
        notifyEmptySelection(1000);
        return;
    }
    const auto* tiantian = window_->findChild<QRadioButton*>(QStringLiteral("单选框_天天基金"));
    const auto* tonghuashun = window_->findChild<QRadioButton*>(QStringLiteral("单选框_同花顺"));
    TradingSite site{};
    // When both buttons are checked, the first site wins.
    if (tiantian != nullptr && tiantian->isChecked()) {
        site = TradingSite::TianTian;
    } else if (tonghuashun != nullptr && tonghuashun->isChecked()) {
        site = TradingSite::Tonghuashun;
    } else {
        // Nothing is opened and no notice is shown.
        return; // neither trading site chosen
    }
    // Only the sell page takes the row's value from this column.
    const int accountColumn = FundListColumns::Instance().extra;
    for (const int row : list->selectedRows()) {
        const std::string code(list->cell(row, kFundCodeColumn));
        const std::string url = action == ListAction::Buy
                                    ? BuyPageUrl(site, code)
                                    : SellPageUrl(site, code, list->cell(row, accountColumn));
        if (url.empty()) {
            notify(2000, Q(RefusedFundCodeNotice(code)), 2);
            // A refused code raises a notice but does not stop the remaining selected rows from
            // opening.
            continue;
        }
        OpenInBrowser(QUrl(Q(url), QUrl::StrictMode));
    }
}

void ListInteractions::deleteSelected(FundList* list) {
    if (list == nullptr || list->selectedRows().empty()) {
        notifyEmptySelection(1000);
        return;
    }
    DeleteSelectedRows(*list);
}

void ListInteractions::lookUpHoldings(const FundList* list) {
    const std::vector<std::string> codes = list ? SelectedCodes(*list) : std::vector<std::string>();
    if (codes.empty()) {
        notifyEmptySelection(1000);
        return;
    }
    // Checks run in order: empty selection, then the fund limit, then whether a lookup is
    // installed; each failure raises its own notice.
    if (static_cast<int>(codes.size()) > kHoldingsFundLimit) {
        notify(2000, Q(kHoldingsLimitNotice), 2);
        return;
    }
    if (!holdingsLookup_) {
        notify(1000, Q(kHoldingsNotReadyNotice), 2);
        return;
    }
    // The page switches before the lookup runs.
    showPage(kHoldingsPage);
    holdingsLookup_(codes);
}

void ListInteractions::putIntoMyQuery(const FundList* list) {
    const std::vector<std::string> codes = list ? SelectedCodes(*list) : std::vector<std::string>();
    if (codes.empty()) {
        notifyEmptySelection(1000);
        return;
    }
    FundList* myQuery = listNamed(QString::fromUtf16(kMyQueryListName));
    if (myQuery == nullptr) {
        return;
    }
    const AddFundsResult result = AddFundsByCode(*myQuery, AppContext::Instance().tables(), codes, {}, true);
    // Codes not found give a brief silent notice, and the found ones are still added and the page
    // is still shown.
    if (!result.missingCodes.empty()) {
        notify(200, Q(CodesNotFoundNotice(result.missingCodes)), 0);
    }
    // Not reached when the my-query list is missing, so the page then stays put.
    showPage(kMyQueryPage);
}

void ListInteractions::removeFromList(const FundList* list, const QString& targetName) {
    const std::vector<std::string> codes = list ? SelectedCodes(*list) : std::vector<std::string>();
    if (codes.empty()) {
        notifyEmptySelection(2000);
        return;
    }
    FundList* target = listNamed(targetName);
    // A missing target counts as zero removed, and then no notice is shown.
    const int removed = target ? RemoveFirstOccurrences(*target, codes) : 0;
    if (removed > 0) {
        notify(2000, Q(RemovedFundsNotice(removed)), 0);
    }
}

void ListInteractions::dropStockHolders(const FundList* list, const QString& targetName) {
    FundList* target = listNamed(targetName);
    if (list == nullptr || target == nullptr) {
        notify(1000, Q(kStockHoldersNotReadyNotice), 2);
        return;
    }
    // Every selected stock counts, not only the current row's.
    const int removed = holdings::RemoveFundsHolding(*list, *target);
    // A negative count shows no notice.
    if (removed >= 0) {
        notify(1000, Q(DroppedStockHoldersNotice(removed)), 0);
    }
}

void ListInteractions::runBatchResultItem(int id) {
    // The page index is passed along so the same menu id can mean different actions on different
    // tabs; with no tab widget it is -1.
    const int page = tabs_ ? tabs_->currentIndex() : -1;
    FundList* ranking = listNamed(QString::fromUtf16(kRankingListName));
    FundList* myQuery = listNamed(QString::fromUtf16(kMyQueryListName));
    switch (BatchResultMenuAction(id, page)) {
    case BatchResultAction::None:
        break;
    case BatchResultAction::FindInMyQuery:
        findInMyQuery();
        break;
    case BatchResultAction::RemoveFromRanking:
        // The my-query list is passed first and the ranking list second; the next case swaps them.
        if (ranking != nullptr && myQuery != nullptr) {
            RemoveSelectedFromOther(*myQuery, *ranking);
        }
        // The page switches even when either list is missing.
        showPage(kRankingPage);
        break;
    case BatchResultAction::RemoveFromMyQuery:
        if (ranking != nullptr && myQuery != nullptr) {
            RemoveSelectedFromOther(*ranking, *myQuery);
        }
        showPage(kMyQueryPage);
        break;
    }
}

void ListInteractions::findInMyQuery() {
    const FundList* ranking = listNamed(QString::fromUtf16(kRankingListName));
    FundList* myQuery = listNamed(QString::fromUtf16(kMyQueryListName));
    if (ranking == nullptr || myQuery == nullptr || ranking->currentRow() < 0) {
        return;
    }
    // The ranking's current code is matched against every my-query row; SelectRowsWithCode gives
    // the matching rows.
    const std::vector<int> rows = SelectRowsWithCode(*myQuery, CurrentCode(*ranking));
    if (QTableView* view = viewNamed(QString::fromUtf16(kMyQueryListName));
        view != nullptr && view->model() != nullptr) {
        // Each match is scrolled to in turn, so the last match is the one left in view.
        for (const int row : rows) {
            view->scrollTo(view->model()->index(row, kFundCodeColumn));
        }
    }
    showPage(kMyQueryPage);
}

} // namespace fs::gui
