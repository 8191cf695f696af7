/*
 * Routes mouse and key gestures on the main window's tables to actions, using the kGestures table
 * keyed by each view's object name. The constructor finds each named view once and installs this
 * object as an event filter on both the view and its viewport; eventFilter then looks up the
 * Gestures entry in `watched_` and dispatches to onDoubleClick, onRightClick or onKey. These
 * resolve the view's FundList through its FundListModel and open browser pages, start cell edits
 * or hand off to runListAction. Notices go through notify, which prefers an installed sink.
 */
#include "lists/ListInteractions.h"

#include "lists/BrowserLinks.h"
#include "lists/FundListModel.h"
#include "lists/PopupMenu.h"
#include "shell/AppContext.h"
#include "shell/NoticePopup.h"
#include "shell/Utf8Text.h"

#include "lists/ListActions.h"
#include "lists/ListNotices.h"
#include "lists/SafeLinks.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

namespace fs::gui {

namespace {

// The held-stocks list opens the stock page for a double-click from here
// rightwards: the summed width of its first three columns (50 + 60 + 225),
// plus one.
constexpr int kHeldStockColumnStart = 336;

// The portfolio opens the fund page from these columns and edits the others.
constexpr int kPortfolioFirstPageColumn = 2;
constexpr int kPortfolioLastPageColumn = 9;

// Builds a titleless menu whose items are the pieces SplitMenuText cuts from the menu text, in
// order.
PopupMenuItems PopupMenuOf(std::string_view menuText) {
    PopupMenuItems entries;
    for (const std::string& item : SplitMenuText(menuText)) {
        entries.items.append(Q(item));
    }
    return entries;
}

// Unlike the list menus, this one carries a title and a separator position.
PopupMenuItems BatchResultPopupMenu() {
    PopupMenuItems entries;
    entries.title = Q(kBatchResultMenuTitle);
    for (const std::string& item : BatchResultMenuItems()) {
        entries.items.append(Q(item));
    }
    entries.firstSeparatedItem = kBatchResultFirstSeparatedItem;
    return entries;
}

// Gives nullptr for a null view, a view whose model is not a FundListModel, or a model whose list
// has detached.
FundList* ListOfView(const QTableView* view) {
    const auto* model = view ? qobject_cast<const FundListModel*>(view->model()) : nullptr;
    return model ? model->list() : nullptr;
}

} // namespace

// The last field enables Delete and Insert; the first and last entries have it off. The last
// entry's menu value goes unused because it has no right-click menu.
const ListInteractions::Gestures ListInteractions::kGestures[] = {
    {u"超级列表框1", DoubleClick::FundPage, RightClick::BatchResultMenu, ListMenu::A, false},
    {u"超级列表框2", DoubleClick::FundPage, RightClick::FundMenu, ListMenu::A, true},
    {u"超级列表框3", DoubleClick::FundPage, RightClick::FundMenu, ListMenu::A, true},
    {u"超级列表框4", DoubleClick::FundPage, RightClick::FundMenu, ListMenu::B, true},
    {u"超级列表框7", DoubleClick::Portfolio, RightClick::FundMenu, ListMenu::B, true},
    {u"超级列表框_基金持仓1", DoubleClick::FundPage, RightClick::FundMenu, ListMenu::C, true},
    {u"超级列表框_基金持仓2", DoubleClick::FundOrStockPage, RightClick::FundMenu, ListMenu::D, true},
    {u"超级列表框6", DoubleClick::EditCell, RightClick::None, ListMenu::A, false},
};

ListInteractions::ListInteractions(QWidget* window) : QObject(window), window_(window) {
    tabs_ = window_->findChild<QTabWidget*>(QStringLiteral("高级选择夹1"));
    cellEditor_ = new CellEditor(window_->findChild<QLineEdit*>(QStringLiteral("编辑框_列表框")), this);
    for (const Gestures& gestures : kGestures) {
        // Views are looked up once here: a named view that does not exist yet gets no gestures.
        if (QTableView* view = viewNamed(QString::fromUtf16(gestures.viewName))) {
            wireView(view, gestures);
        }
    }
    wireButtons();
    wireTutorials();
}

ListInteractions::~ListInteractions() = default;

// QHash::insert replaces any hook already set for the same view name.
void ListInteractions::setCellCommitHook(const QString& viewName, CellEditor::CommitHook hook) {
    commitHooks_.insert(viewName, std::move(hook));
}

void ListInteractions::setHoldingsLookup(HoldingsLookup lookup) {
    holdingsLookup_ = std::move(lookup);
}

void ListInteractions::setNoticeSink(NoticeSink sink) {
    noticeSink_ = std::move(sink);
}

void ListInteractions::wireView(QTableView* view, const Gestures& gestures) {
    // Double-clicks and right clicks arrive at the viewport, keys at the view.
    watched_.insert(view, &gestures);
    // Both the view and its viewport map to the same entry, because eventFilter must recognise
    // events from either.
    watched_.insert(view->viewport(), &gestures);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    for (QObject* object : {static_cast<QObject*>(view), static_cast<QObject*>(view->viewport())}) {
        // Dropping destroyed objects from the map keeps eventFilter from matching a freed pointer
        // that a new object might reuse.
        connect(object, &QObject::destroyed, this, [this](QObject* gone) { watched_.remove(gone); });
    }
}

void ListInteractions::wireButtons() {
    // A missing button is simply not wired; the list is looked up at click time, not here.
    if (auto* button = window_->findChild<QPushButton*>(QStringLiteral("按钮1"))) {
        connect(button, &QPushButton::clicked, this, [this] {
            if (FundList* ranking = listNamed(QString::fromUtf16(kRankingListName))) {
                ClearRowsWithoutData(*ranking);
            }
        });
    }
    if (auto* button = window_->findChild<QPushButton*>(QStringLiteral("按钮_我的查询_清空"))) {
        connect(button, &QPushButton::clicked, this, [this] {
            if (FundList* myQuery = listNamed(QString::fromUtf16(kMyQueryListName))) {
                myQuery->clear();
            }
        });
    }
}

void ListInteractions::wireTutorials() {
    if (auto* tutorials = window_->findChild<QTreeWidget*>(QStringLiteral("超级列表框5"))) {
        connect(tutorials, &QTreeWidget::itemDoubleClicked, this, [this] { openTutorial(); });
    }
}

bool ListInteractions::eventFilter(QObject* watched, QEvent* event) {
    const Gestures* gestures = watched_.value(watched, nullptr);
    if (gestures == nullptr) {
        return QObject::eventFilter(watched, event);
    }
    // For events on the viewport the view is its parent, since the viewport is a child of the
    // scroll area.
    auto* view = qobject_cast<QTableView*>(watched);
    if (view == nullptr) {
        view = qobject_cast<QTableView*>(watched->parent());
    }
    if (view == nullptr) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only left-button double-clicks on the viewport count; others fall through to the view's
        // normal handling.
        if (watched == view->viewport() && mouse->button() == Qt::LeftButton) {
            // Returning true consumes the event, so the view never sees a double-click that was
            // handled here.
            return onDoubleClick(*view, *gestures, mouse->position().toPoint());
        }
        break;
    }
    case QEvent::ContextMenu:
        if (watched == view->viewport()) {
            return onRightClick(*view, *gestures, static_cast<QContextMenuEvent*>(event)->globalPos());
        }
        break;
    case QEvent::KeyPress:
        // Keys are taken from the view itself, which holds the focus, not from its viewport.
        if (watched == view) {
            return onKey(*view, *gestures, static_cast<QKeyEvent*>(event)->key());
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool ListInteractions::onDoubleClick(QTableView& view, const Gestures& gestures, const QPoint& pos) {
    const FundList* list = ListOfView(&view);
    switch (gestures.doubleClick) {
    // False lets the view handle the double-click itself.
    case DoubleClick::None:
        return false;
    case DoubleClick::FundPage:
        openFundPage(list);
        return true;
    case DoubleClick::FundOrStockPage:
        openHeldStockOrFund(list, pos.x());
        return true;
    case DoubleClick::Portfolio:
        doubleClickPortfolio(view, pos);
        return true;
    case DoubleClick::EditCell:
        editCellAt(view, pos);
        return true;
    }
    // Reached only for a value outside the enum.
    return false;
}

bool ListInteractions::onRightClick(QTableView& view, const Gestures& gestures, const QPoint& globalPos) {
    if (gestures.rightClick == RightClick::None) {
        return false;
    }
    if (gestures.rightClick == RightClick::BatchResultMenu) {
        runBatchResultItem(ChoosePopupMenuItem(window_, BatchResultPopupMenu(), globalPos));
        return true;
    }
    // The chosen item id is translated through the entry's menu kind into a ListAction and run on
    // this view's list.
    const int id = ChoosePopupMenuItem(window_, PopupMenuOf(ListMenuText(gestures.menu)), globalPos);
    runListAction(view.objectName(), ListMenuAction(gestures.menu, id));
    return true;
}

bool ListInteractions::onKey(QTableView& view, const Gestures& gestures, int key) {
    // A Delete or Insert press on such a view is consumed even when no row is current, so it never
    // reaches the view.
    if (!gestures.keys || (key != Qt::Key_Delete && key != Qt::Key_Insert)) {
        return false;
    }
    const FundList* list = ListOfView(&view);
    if (list != nullptr && list->currentRow() >= 0) {
        runListAction(view.objectName(), key == Qt::Key_Delete ? ListAction::Delete : ListAction::ToMyQuery);
    }
    return true;
}

void ListInteractions::openFundPage(const FundList* list) {
    if (list == nullptr || list->currentRow() < 0) {
        return;
    }
    const std::string code = CurrentCode(*list);
    const std::string url = FundPageUrl(code);
    // An empty URL means the code was refused, which is reported as a two-second notice.
    if (url.empty()) {
        notify(2000, Q(RefusedFundCodeNotice(code)), 2);
        return;
    }
    OpenInBrowser(QUrl(Q(url), QUrl::StrictMode));
}

void ListInteractions::openHeldStockOrFund(const FundList* list, int x) {
    if (list == nullptr || list->currentRow() < 0) {
        return;
    }
    // `x` is in viewport pixels and is compared with the fixed summed column widths, not with the
    // column under the pointer.
    if (x < kHeldStockColumnStart) {
        openFundPage(list);
        return;
    }
    // The stock comes from the current row, not from the row under the pointer.
    const std::string stock(list->cell(list->currentRow(), kHeldStockColumn));
    const std::string url = StockPageUrl(stock);
    if (url.empty()) {
        notify(2000, Q(RefusedStockCodeNotice(stock)), 2);
        return;
    }
    OpenInBrowser(QUrl(Q(url), QUrl::StrictMode));
}

void ListInteractions::doubleClickPortfolio(QTableView& view, const QPoint& pos) {
    FundList* list = ListOfView(&view);
    if (list == nullptr) {
        return;
    }
    const int column = view.columnAt(pos.x());
    // The range is inclusive: columns 2 through 9 open the fund page; any other column, including
    // -1 past the last column, edits.
    if (column >= kPortfolioFirstPageColumn && column <= kPortfolioLastPageColumn) {
        openFundPage(list);
        return;
    }
    // A new fund is typed into an empty last row, so there is always one to
    // double-click.
    const int rows = list->rowCount();
    // A row is appended when the list is empty or its last row already has a fund code; e.g. with
    // five rows and row 4 filled, a sixth empty row is added before editing.
    if (rows == 0 || !list->cell(rows - 1, kFundCodeColumn).empty()) {
        list->insertRow();
    }
    editCellAt(view, pos);
}

void ListInteractions::editCellAt(QTableView& view, const QPoint& pos) {
    const int row = view.rowAt(pos.y());
    const int column = view.columnAt(pos.x());
    // rowAt and columnAt give -1 outside the cells, and then nothing is edited.
    if (row < 0 || column < 0) {
        return;
    }
    // A view without a registered hook gets a default-constructed hook from QHash::value.
    cellEditor_->begin(view, row, column, commitHooks_.value(view.objectName()));
}

void ListInteractions::openTutorial() {
    const auto* tutorials = window_->findChild<QTreeWidget*>(QStringLiteral("超级列表框5"));
    const QTreeWidgetItem* item = tutorials ? tutorials->currentItem() : nullptr;
    if (item == nullptr) {
        return;
    }
    // Column 1 of the tutorial item holds the address that TutorialUrl turns into a URL; an empty
    // result raises a not-found notice.
    const QString address = item->text(1);
    const std::string url = TutorialUrl(address.toStdString());
    if (url.empty()) {
        notify(2000, Q(TutorialNotFoundNotice(address.toStdString())), 2);
        return;
    }
    OpenInBrowser(QUrl(Q(url), QUrl::StrictMode));
}

FundList* ListInteractions::listNamed(const QString& viewName) const {
    // A list shown in a view takes precedence over the process-wide list of the same name.
    if (FundList* shown = ListOfView(viewNamed(viewName))) {
        return shown;
    }
    return AppContext::Instance().listForView(viewName);
}

QTableView* ListInteractions::viewNamed(const QString& viewName) const {
    return window_->findChild<QTableView*>(viewName);
}

void ListInteractions::showPage(int page) {
    if (tabs_) {
        tabs_->setCurrentIndex(page);
    }
}

void ListInteractions::notify(int durationMs, const QString& text, int sound) const {
    // An installed sink takes all notices; without one they go to ShowNotice.
    if (noticeSink_) {
        noticeSink_(durationMs, text, sound);
    } else {
        ShowNotice(durationMs, text, sound);
    }
}

void ListInteractions::notifyEmptySelection(int durationMs) const {
    notify(durationMs, Q(kEmptySelectionNotice), 2);
}

} // namespace fs::gui
