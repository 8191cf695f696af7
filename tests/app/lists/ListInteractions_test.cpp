/*
 * Drives the main window's fund lists through mouse, keyboard, popup menus and buttons, then
 * checks list contents, the current tab, recorded browser addresses and captured notices. Before
 * each test, init writes a settings file and a nine-fund ranked table into a fresh temporary home
 * directory, clears the shared context lists and resets the menu, message-box and browser hooks.
 * It then shows a MainWindow, waits for startup and routes the controller's notices into notices_.
 * Most menu tests queue a choice with SetNextPopupMenuChoices and send a context-menu event
 * straight to a view's viewport. cleanup destroys the window before the fixture-owned lists,
 * because views created by attachList hold models that reference those lists.
 */
#include "lists/BrowserLinks.h"
#include "lists/CellEditor.h"
#include "lists/FundListModel.h"
#include "lists/FundListView.h"
#include "lists/ListInteractions.h"
#include "lists/PopupMenu.h"
#include "shell/AppContext.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"

#include "fund/FundTable.h"
#include "lists/FundListColumns.h"
#include "lists/ListActions.h"
#include "lists/ListMenus.h"
#include "lists/ListNotices.h"
#include "platform/TableStore.h"
#include "shell/Utf8Text.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

using namespace fs;
using namespace fs::gui;

namespace {

// Upper bound for init's polling of isStartupFinished; startup may load the ranked table and
// settings before the window is usable.
constexpr int kStartupWaitMs = 20000;
// Tab indices in the 高级选择夹1 tab widget, compared against tabs()->currentIndex() after actions that
// switch pages.
constexpr int kRankingPage = 1;
constexpr int kMyQueryPage = 12;
constexpr int kHoldingsPage = 13;

// Service bases written into the settings file by WriteSettings; expected addresses are built from
// these same values, so the comparisons hold exactly.
const QString kFundSite = QStringLiteral("http://127.0.0.1:9001");
const QString kStockSite = QStringLiteral("http://127.0.0.1:9002");
const QString kTonghuashunTrade = QStringLiteral("http://127.0.0.1:9003");
const QString kTiantianTrade = QStringLiteral("http://127.0.0.1:9004");

using Codes = std::vector<std::string>;

// One captured call of the controller's notice sink, with fields kept in the order the sink
// receives them.
struct Notice {
    int durationMs;
    QString text;
    int sound;
};

// Writes a one-section INI file with CRLF line ends, mapping the four service keys to the
// k*Site/k*Trade bases; a QVERIFY failure here returns only from this helper, although Qt still
// marks the test as failed.
void WriteSettings(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString text = QStringLiteral("[服务地址]\r\n基金网站=") + kFundSite +
                         QStringLiteral("\r\n股票页面=") + kStockSite + QStringLiteral("\r\n同花顺交易=") +
                         kTonghuashunTrade + QStringLiteral("\r\n天天交易=") + kTiantianTrade +
                         QStringLiteral("\r\n");
    // Written as UTF-8 bytes because the section and key names are not ASCII.
    file.write(text.toUtf8());
}

// The ranked table the add-by-code look-ups search: funds 000001 to 000009.
void WriteRankedTable() {
    // init calls this after FUNDSCORER_HOME is set, so the table is written while the fresh home
    // directory is in effect.
    TableStore store;
    QVERIFY(store.Open(FundTable::RankedPath(), FundTable::Layout()));
    // "00000" + i gives a six-digit code only for single-digit i, which is why the loop stops at
    // 9.
    for (int i = 1; i <= 9; ++i) {
        QVERIFY(store.AppendBlank());
        store.WriteField(FundTable::Code, "00000" + std::to_string(i));
        store.WriteField(FundTable::Name, "基金" + std::to_string(i));
        // Composite falls as the code rises: 000001 gets 299 and 000009 gets 291.
        store.WriteField(FundTable::Composite, 300.0 - i);
    }
    QVERIFY(store.CloseAll());
}

// Clears the list, then adds one row per code with a 1-based serial in column 0 and the code in
// the fund code column; every other cell stays blank. For example, {"000001","000002"} gives
// serials "1" and "2".
void Fill(FundList& list, const Codes& codes) {
    list.clear();
    for (const std::string& code : codes) {
        const int row = list.insertRow();
        list.setCell(row, 0, std::to_string(row + 1));
        list.setCell(row, kFundCodeColumn, code);
    }
}

// Reads the fund code column top to bottom, so comparisons check both content and order.
Codes CodesOf(const FundList& list) {
    Codes codes;
    for (int row = 0; row < list.rowCount(); ++row) {
        codes.emplace_back(list.cell(row, kFundCodeColumn));
    }
    return codes;
}

// Builds base + pathBefore + code + after for each code; for example, kFundSite, "/", "000002",
// "/" gives kFundSite + "/000002/".
QStringList Urls(const Codes& codes, const QString& base, const QString& pathBefore, const QString& after) {
    QStringList urls;
    for (const std::string& code : codes) {
        urls << base + pathBefore + Q(code) + after;
    }
    return urls;
}

// FullyEncoded keeps percent escapes such as %26 in the compared strings, matching the "A%26B"
// account id expected by the sell test.
QStringList RecordedUrls() {
    QStringList urls;
    for (const QUrl& url : RecordedBrowserLinks()) {
        urls << url.toString(QUrl::FullyEncoded);
    }
    return urls;
}

// A narrow layout for the lists that have no column layout of their own yet.
std::vector<ListColumn> SmallLayout() {
    return {{"序号", 50}, {"基金代码", 60}, {"基金名称", 225}, {"股票代码", 80}, {"a", 70}, {"b", 70},
            {"c", 70},    {"d", 70},        {"e", 70},         {"f", 70},        {"g", 70}, {"h", 70}};
}

} // namespace

// Each private slot is one test. QtTest runs init before each slot and cleanup after it, and data
// slots feed rows to the slot of the same name.
class ListInteractionsTest : public QObject {
    Q_OBJECT

private:
    // Lives for one test; deleting it in cleanup removes the settings file and the ranked table
    // with it.
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<MainWindow> window_;
    // Found inside window_, so it is only valid between init and cleanup.
    ListInteractions* controller_ = nullptr;
    std::vector<Notice> notices_;
    // Lists given to views by attachList; they must outlive the window's models, hence the
    // destruction order in cleanup.
    std::vector<std::unique_ptr<FundList>> ownLists_;
    // One call of a cell commit hook: whether the hook got the expected list, and the committed
    // row and column.
    struct Commit {
        bool sameList;
        int row;
        int column;
    };
    std::vector<Commit> commits_;

    // A process-wide singleton whose lists survive from test to test, which is why init clears
    // them.
    AppContext& context() { return AppContext::Instance(); }
    QTabWidget* tabs() const { return window_->findChild<QTabWidget*>(QStringLiteral("高级选择夹1")); }
    QTableView* view(const QString& name) const { return window_->findChild<QTableView*>(name); }
    template <typename T> T* control(const QString& name) const { return window_->findChild<T*>(name); }

    // Gives a list view that has no fund list yet one of its own.
    FundList& attachList(const QString& viewName) {
        ownLists_.push_back(std::make_unique<FundList>(SmallLayout()));
        QTableView* target = view(viewName);
        auto* model = new FundListModel(*ownLists_.back(), target); // owned by the view
        SetUpFundListView(*target, *model);
        return *ownLists_.back();
    }

    // Selects the tab whose page contains the view and leaves the index unchanged if none does.
    // processEvents lets the switch and the page layout take effect before cell positions are
    // computed.
    void showPageOf(QTableView* list) {
        for (int page = 0; page < tabs()->count(); ++page) {
            if (tabs()->widget(page)->isAncestorOf(list)) {
                tabs()->setCurrentIndex(page);
                break;
            }
        }
        QCoreApplication::processEvents();
    }

    // Viewport coordinates, as QTest clicks on the viewport expect; an out-of-range index yields
    // an empty rect.
    QPoint cellCenter(QTableView* list, int row, int column) const {
        return list->visualRect(list->model()->index(row, column)).center();
    }

    // Ctrl-clicks the rows in the given order, as a user picks them.
    void ctrlClickRows(QTableView* list, const std::vector<int>& rows) {
        showPageOf(list);
        for (const int row : rows) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              cellCenter(list, row, kFundCodeColumn));
        }
    }

    void clickRow(QTableView* list, int row) {
        showPageOf(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellCenter(list, row, kFundCodeColumn));
    }

    // A user's double-click: the first click makes the row current.
    void doubleClickAt(QTableView* list, const QPoint& pos) {
        showPageOf(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, pos);
    }

    // Right-clicks the list (shown or not) and picks item `id` of its menu.
    void chooseFromMenu(QTableView* list, int id) {
        SetNextPopupMenuChoices({id});
        const QPoint pos(20, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, list->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(list->viewport(), &event);
    }

    // Takes a UTF-16 literal so the non-ASCII object name reaches findChild unchanged.
    void chooseSite(const char16_t* radioName) {
        control<QRadioButton>(QString::fromUtf16(radioName))->setChecked(true);
    }

private Q_SLOTS:
    // Order matters: the home directory, settings and ranked table must exist and the hooks must
    // be reset before MainWindow is built. RecordBrowserLinks must also be on by then, so opened
    // pages are recorded rather than launched.
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        qputenv("FUNDSCORER_HOME", home_->path().toUtf8());
        WriteSettings(home_->filePath(QStringLiteral("peizhi.ini")));
        WriteRankedTable();
        for (FundList* list : {&context().homeList(), &context().rankingList(), &context().myQueryList()}) {
            list->clear();
        }
        ResetMessageBoxSeam();
        ResetPopupMenuSeam();
        RecordBrowserLinks();

        window_ = std::make_unique<MainWindow>();
        // A fixed size makes cell positions repeatable; heldStocksDoubleClickBySide relies on a
        // viewport wider than 400 pixels.
        window_->resize(1392, 719);
        window_->show();
        // Polls until startup finishes or kStartupWaitMs passes; the active window then receives
        // the keyboard events that tests send.
        QTRY_VERIFY_WITH_TIMEOUT(window_->isStartupFinished(), kStartupWaitMs);
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        controller_ = window_->findChild<ListInteractions*>();
        QVERIFY(controller_ != nullptr);
        notices_.clear();
        commits_.clear();
        // Installed after startup and after notices_ is cleared, so each test sees only the
        // notices its own actions produce.
        controller_->setNoticeSink([this](int durationMs, const QString& text, int sound) {
            notices_.push_back({durationMs, text, sound});
        });
    }

    // The window goes first because its views own models that reference lists in ownLists_;
    // clearing the lists first would leave those models referring to freed lists.
    void cleanup() {
        if (window_) {
            window_->close();
            window_.reset();
        }
        ownLists_.clear();
        ResetPopupMenuSeam();
        ResetBrowserSeam();
        ResetMessageBoxSeam();
        home_.reset();
    }

    // Which menu each list offers on a right click.
    void menusByList_data() {
        QTest::addColumn<QString>("viewName");
        // -1 means the right click must show no popup menu at all.
        QTest::addColumn<int>("menu"); // -1: none
        QTest::newRow("ranking") << QStringLiteral("超级列表框2") << static_cast<int>(ListMenu::A);
        QTest::newRow("popularity") << QStringLiteral("超级列表框3") << static_cast<int>(ListMenu::A);
        QTest::newRow("my query") << QStringLiteral("超级列表框4") << static_cast<int>(ListMenu::B);
        QTest::newRow("portfolio") << QStringLiteral("超级列表框7") << static_cast<int>(ListMenu::B);
        QTest::newRow("holdings funds")
            << QStringLiteral("超级列表框_基金持仓1") << static_cast<int>(ListMenu::C);
        QTest::newRow("held stocks") << QStringLiteral("超级列表框_基金持仓2")
                                     << static_cast<int>(ListMenu::D);
        QTest::newRow("ratings") << QStringLiteral("超级列表框6") << -1;
        QTest::newRow("stash") << QStringLiteral("超级列表框8") << -1;
    }
    // Dismisses the menu with choice 0 and compares the items shown with the split ListMenuText of
    // the expected menu. Nothing may be opened or announced afterwards.
    void menusByList() {
        QFETCH(QString, viewName);
        QFETCH(int, menu);
        QTableView* list = view(viewName);
        QVERIFY(list != nullptr);
        chooseFromMenu(list, 0);
        const std::vector<PopupMenuItems> shown = ShownPopupMenus();
        if (menu < 0) {
            QVERIFY(shown.empty());
            return;
        }
        QCOMPARE(shown.size(), 1u);
        QStringList expected;
        for (const std::string& item : SplitMenuText(ListMenuText(static_cast<ListMenu>(menu)))) {
            expected << Q(item);
        }
        QCOMPARE(shown.front().items, expected);
        // 0 here agrees with realPopupMenuRunsTheChosenItem, where the real menu A has no
        // separators.
        QCOMPARE(shown.front().firstSeparatedItem, 0);
        QVERIFY(RecordedBrowserLinks().isEmpty());
        QVERIFY(notices_.empty()); // a dismissed menu does nothing
    }

    // The home list's menu has a title and ten items; separated items begin at index 3, matching
    // the separators after 删除 in the real form menu below.
    void homeListHasTheBatchResultMenu() {
        chooseFromMenu(view(QStringLiteral("超级列表框1")), 0);
        const std::vector<PopupMenuItems> shown = ShownPopupMenus();
        QCOMPARE(shown.size(), 1u);
        QCOMPARE(shown.front().title, QStringLiteral("批量结果"));
        QCOMPARE(shown.front().items.size(), 10);
        QCOMPARE(shown.front().items.at(3), QStringLiteral("查是否买过"));
        QCOMPARE(shown.front().firstSeparatedItem, 3);
    }

    // The real popup menu, driven by keyboard: items in order with their
    // identifiers, separators from "删除" on, and the chosen item runs.
    void realPopupMenuRunsTheChosenItem() {
        // With the hook reset, the controller shows a real QMenu, which the timer callbacks below
        // inspect and operate.
        ResetPopupMenuSeam();
        Fill(context().rankingList(), {"000001", "000002", "000003"});
        QTableView* ranking = view(QStringLiteral("超级列表框2"));
        // Row 1 (000002) becomes the selection that the chosen Delete item removes.
        clickRow(ranking, 1);
        QStringList texts;
        QList<int> ids;
        int separators = -1;
        bool seen = false;
        // A zero-delay timer fires inside the menu's own event loop, while sendEvent is still
        // blocked, so the lambda finds the open menu as the active popup. The by-reference
        // captures stay valid because sendEvent returns only after the menu closes.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            seen = true;
            separators = 0;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) {
                    ++separators;
                } else {
                    texts << action->text();
                    ids << action->data().toInt();
                }
            }
            // Action index 2 is the third item, with identifier 3; Return triggers it.
            menu->setActiveAction(menu->actions().at(2));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        const QPoint pos = cellCenter(ranking, 1, 1);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, ranking->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(ranking->viewport(), &event);
        QVERIFY(seen);
        const int items = static_cast<int>(SplitMenuText(ListMenuText(ListMenu::A)).size());
        QCOMPARE(texts.size(), items);
        QCOMPARE(texts.at(2), Q(SplitMenuText(ListMenuText(ListMenu::A)).at(2)));
        QList<int> expectedIds;
        // Identifiers are the 1-based item positions.
        for (int id = 1; id <= items; ++id) {
            expectedIds << id;
        }
        QCOMPARE(ids, expectedIds);
        QCOMPARE(separators, 0);
        // Item 3 is Delete.
        QCOMPARE(CodesOf(context().rankingList()), (Codes{"000001", "000003"}));

        // The form menu: ten items, a separator between each two from "删除" on.
        seen = false;
        // This time every entry is recorded, separators as "|", and Escape closes the menu so no
        // item runs.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            seen = true;
            texts.clear();
            separators = 0;
            for (QAction* action : menu->actions()) {
                texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
            }
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        // The home list's menu is the form menu with the 批量结果 title; its expected text lists ten
        // items and seven separators.
        QTableView* home = view(QStringLiteral("超级列表框1"));
        QContextMenuEvent homeEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    home->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(home->viewport(), &homeEvent);
        QVERIFY(seen);
        QCOMPARE(texts.join(QLatin1Char(',')),
                 QStringLiteral("买入,卖出,删除,|,查是否买过,|,查看该基持仓股票,|,放入 我的查询,|,"
                                "删除 得分排序中-去除选择的基金,|,删除 我的查询中-去除选择的基金,|,"
                                "删除 我的查询中-去除有该股的基金,|,基金持仓-查询该股评级走势"));
    }

    // Rows are removed by content whatever the click order: removing rows 0, 2 and 4 leaves
    // 000002, 000004 and 000006, and removing 5, 3 and 1 leaves 000001, 000003 and 000005.
    void deleteKeyRemovesTheSelectedRows_data() {
        QTest::addColumn<std::vector<int>>("clickOrder");
        QTest::addColumn<Codes>("left");
        QTest::newRow("top down") << std::vector<int>{0, 2, 4} << Codes{"000002", "000004", "000006"};
        QTest::newRow("mixed") << std::vector<int>{4, 0, 2} << Codes{"000002", "000004", "000006"};
        QTest::newRow("bottom up") << std::vector<int>{5, 3, 1} << Codes{"000001", "000003", "000005"};
    }
    void deleteKeyRemovesTheSelectedRows() {
        QFETCH(std::vector<int>, clickOrder);
        QFETCH(Codes, left);
        // The ranking view and the my query view must behave alike; listForView maps a view's
        // object name to its fund list.
        for (const QString& name : {QStringLiteral("超级列表框2"), QStringLiteral("超级列表框4")}) {
            FundList& list = *context().listForView(name);
            Fill(list, {"000001", "000002", "000003", "000004", "000005", "000006"});
            QTableView* target = view(name);
            ctrlClickRows(target, clickOrder);
            QTest::keyClick(target, Qt::Key_Delete);
            QCOMPARE(CodesOf(list), left);
        }
    }

    // A row is selected but the current row is -1, so neither Delete nor Insert may act: no row
    // goes, nothing reaches my query and the page stays put.
    void keysNeedACurrentRow() {
        FundList& ranking = context().rankingList();
        Fill(ranking, {"000001", "000002"});
        QTableView* list = view(QStringLiteral("超级列表框2"));
        showPageOf(list);
        ranking.setSelected(0, true);
        ranking.setCurrentRow(-1);
        QTest::keyClick(list, Qt::Key_Delete);
        QTest::keyClick(list, Qt::Key_Insert);
        QCOMPARE(ranking.rowCount(), 2);
        QCOMPARE(context().myQueryList().rowCount(), 0);
        QCOMPARE(tabs()->currentIndex(), kRankingPage);
    }

    // Insert appends to my query without de-duplicating and shows its page.
    void insertKeyAppendsToMyQuery() {
        Fill(context().myQueryList(), {"000009"});
        Fill(context().rankingList(), {"000001", "000002", "000003"});
        QTableView* ranking = view(QStringLiteral("超级列表框2"));
        // Clicked as 2 then 0, but the expected order below (000001 before 000003) shows that rows
        // are appended in list order.
        ctrlClickRows(ranking, {2, 0});
        QTest::keyClick(ranking, Qt::Key_Insert);
        QCOMPARE(tabs()->currentIndex(), kMyQueryPage);
        QCOMPARE(CodesOf(context().myQueryList()), (Codes{"000009", "000001", "000003"}));

        showPageOf(ranking);
        // The selection is still rows 0 and 2, so the same two funds are appended again.
        QTest::keyClick(ranking, Qt::Key_Insert);
        const FundList& myQuery = context().myQueryList();
        QCOMPARE(CodesOf(myQuery), (Codes{"000009", "000001", "000003", "000001", "000003"}));
        // Serials follow the new row positions: the fifth row gets "5".
        QCOMPARE(Q(myQuery.cell(4, 0)), QStringLiteral("5"));
        // Fill left the name blank, so 基金3 must come from the ranked table written by
        // WriteRankedTable.
        QCOMPARE(Q(myQuery.cell(4, FundListColumns::Instance().name)), QStringLiteral("基金3"));
        QVERIFY(notices_.empty());

        // A fund the table does not know is named in a short notice.
        Fill(context().rankingList(), {"123456"});
        context().rankingList().setSelected(0, true);
        controller_->runListAction(QStringLiteral("超级列表框2"), ListAction::ToMyQuery);
        QCOMPARE(myQuery.rowCount(), 5);
        QCOMPARE(notices_.size(), 1u);
        QCOMPARE(notices_.back().durationMs, 200);
        QVERIFY(notices_.back().text.contains(QStringLiteral("123456")));
    }

    void pagesOpenInTheBrowser_data() {
        QTest::addColumn<QString>("viewName");
        // 0 means a double-click on row 1 instead of a menu item; an empty site leaves the site
        // radio buttons as they are.
        QTest::addColumn<int>("menuItem"); // 0: double-click on row 1
        QTest::addColumn<QString>("site");
        QTest::addColumn<QStringList>("urls");
        const Codes codes = {"000001", "000002", "000003"};
        // The first click of doubleClickAt makes row 1 the only selection, so only 000002's fund
        // page opens.
        QTest::newRow("double-click")
            << QStringLiteral("超级列表框2") << 0 << QString()
            << Urls({"000002"}, kFundSite, QStringLiteral("/"), QStringLiteral("/"));
        QTest::newRow("details") << QStringLiteral("超级列表框4") << 1 << QString()
                                 << Urls({"000002"}, kFundSite, QStringLiteral("/"), QStringLiteral("/"));
        // clickRow selects row 0 and the Ctrl-click adds row 1, so buy and sell open one page per
        // selected fund in row order.
        QTest::newRow("buy tiantian")
            << QStringLiteral("超级列表框2") << 2 << QStringLiteral("单选框_天天基金")
            << Urls({"000001", "000002"}, kTiantianTrade, QStringLiteral("/FundtradePage/default2.aspx?fc="),
                    {});
        QTest::newRow("buy tonghuashun")
            << QStringLiteral("超级列表框4") << 2 << QStringLiteral("单选框_同花顺")
            << Urls({"000001", "000002"}, kTonghuashunTrade,
                    QStringLiteral("/account/buy/buy.html?fundCode="), {});
        QTest::newRow("sell tiantian")
            << QStringLiteral("超级列表框4") << 3 << QStringLiteral("单选框_天天基金")
            << Urls({"000001", "000002"}, kTiantianTrade, QStringLiteral("/FundtradePage/redemption?fc="),
                    {});
        // Only row 0 has an account id in the extra column; its & arrives as %26, and row 1 yields
        // an empty transActionAccountId.
        QTest::newRow("sell tonghuashun")
            << QStringLiteral("超级列表框4") << 3 << QStringLiteral("单选框_同花顺")
            << QStringList{
                   kTonghuashunTrade +
                       QStringLiteral("/pc/index/redeem.html?fundCode=000001&transActionAccountId=A%26B"),
                   kTonghuashunTrade +
                       QStringLiteral("/pc/index/redeem.html?fundCode=000002&transActionAccountId=")};
    }
    void pagesOpenInTheBrowser() {
        QFETCH(QString, viewName);
        QFETCH(int, menuItem);
        QFETCH(QString, site);
        QFETCH(QStringList, urls);
        FundList& list = *context().listForView(viewName);
        Fill(list, {"000001", "000002", "000003"});
        // Set after Fill, which would otherwise clear it.
        list.setCell(0, FundListColumns::Instance().extra, "A&B"); // the account id of the first fund
        if (!site.isEmpty()) {
            control<QRadioButton>(site)->setChecked(true);
        }
        QTableView* target = view(viewName);
        clickRow(target, 0);
        if (menuItem == 0) {
            doubleClickAt(target, cellCenter(target, 1, 2));
        } else {
            ctrlClickRows(target, {1});
            chooseFromMenu(target, menuItem);
        }
        QCOMPARE(RecordedUrls(), urls);
        QVERIFY(notices_.empty());
    }

    // The first code carries extra text after the digits and must open nothing, by double-click or
    // in the buy item. Each of the two attempts gives one notice, while the plain 000002 still
    // opens its buy page.
    void textsThatAreNoCodeOpenNothing() {
        FundList& ranking = context().rankingList();
        Fill(ranking, {"000001?x=//evil.example", "000002"});
        QTableView* list = view(QStringLiteral("超级列表框2"));
        clickRow(list, 0);
        doubleClickAt(list, cellCenter(list, 0, 2));
        ctrlClickRows(list, {1});
        chooseSite(u"单选框_天天基金");
        chooseFromMenu(list, 2); // buy both: only the plain code opens
        QCOMPARE(RecordedUrls(),
                 QStringList{kTiantianTrade + QStringLiteral("/FundtradePage/default2.aspx?fc=000002")});
        QCOMPARE(notices_.size(), 2u);
        for (const Notice& notice : notices_) {
            QCOMPARE(notice.sound, 2);
            // Matches a prefix of the rejected text, so the check does not depend on how much of
            // the text the notice quotes.
            QVERIFY(notice.text.contains(QStringLiteral("000001?x=//evil.exa")));
        }
    }

    void holdingsChecksTheSelection() {
        FundList& ranking = context().rankingList();
        Codes codes;
        // Sixty funds, 100000 to 100059, so selections both under and over the 50-fund limit are
        // possible.
        for (int i = 0; i < 60; ++i) {
            codes.push_back(std::to_string(100000 + i));
        }
        Fill(ranking, codes);
        QTableView* list = view(QStringLiteral("超级列表框2"));
        showPageOf(list);
        std::vector<Codes> lookedUp;

        // Nothing selected.
        chooseFromMenu(list, 4);
        QCOMPARE(notices_.size(), 1u);
        QCOMPARE(notices_.back().text, Q(kEmptySelectionNotice));
        QCOMPARE(notices_.back().durationMs, 1000);
        QCOMPARE(notices_.back().sound, 2);

        // 51 funds: the limit notice, and nothing changes.
        list->selectionModel()->select(
            QItemSelection(list->model()->index(0, 0), list->model()->index(50, 1)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Confirms that a selection made in the view's selection model reaches the FundList's
        // selected rows.
        QCOMPARE(ranking.selectedRows().size(), 51u);
        // The look-up is installed before the over-limit attempt, so its empty record shows that
        // the limit stopped it.
        controller_->setHoldingsLookup([&](const Codes& asked) { lookedUp.push_back(asked); });
        chooseFromMenu(list, 4);
        QCOMPARE(notices_.back().text, Q(kHoldingsLimitNotice));
        QCOMPARE(notices_.back().durationMs, 2000);
        QCOMPARE(notices_.back().sound, 2);
        QVERIFY(lookedUp.empty());
        QCOMPARE(tabs()->currentIndex(), kRankingPage);
        QCOMPARE(ranking.rowCount(), 60);

        // 50 funds go to the look-up on the holdings page.
        list->selectionModel()->select(list->model()->index(50, 0),
                                       QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        chooseFromMenu(list, 4);
        QCOMPARE(lookedUp.size(), 1u);
        QCOMPARE(lookedUp.front().size(), 50u);
        QCOMPARE(lookedUp.front().back(), std::string("100049"));
        QCOMPARE(tabs()->currentIndex(), kHoldingsPage);

        // Without a look-up the item says that it is not there yet.
        controller_->setHoldingsLookup({});
        const std::size_t before = notices_.size();
        chooseFromMenu(list, 4);
        QCOMPARE(notices_.size(), before + 1);
        QCOMPARE(notices_.back().text, Q(kHoldingsNotReadyNotice));
    }

    // Each row uses a view whose list has nothing selected; the expected durations differ by item,
    // 2000 ms for removing from the ranking.
    void emptySelectionNotices_data() {
        QTest::addColumn<QString>("viewName");
        QTest::addColumn<int>("menuItem");
        QTest::addColumn<int>("durationMs");
        QTest::newRow("buy") << QStringLiteral("超级列表框2") << 2 << 1000;
        QTest::newRow("delete") << QStringLiteral("超级列表框2") << 3 << 1000;
        QTest::newRow("to my query") << QStringLiteral("超级列表框3") << 5 << 1000;
        QTest::newRow("remove from ranking") << QStringLiteral("超级列表框4") << 7 << 2000;
    }
    void emptySelectionNotices() {
        QFETCH(QString, viewName);
        QFETCH(int, menuItem);
        QFETCH(int, durationMs);
        // The ranking list has a row, so its unchanged count of 1 shows the item removed nothing.
        Fill(context().rankingList(), {"000001"});
        chooseFromMenu(view(viewName), menuItem);
        QCOMPARE(notices_.size(), 1u);
        QCOMPARE(notices_.front().text, Q(kEmptySelectionNotice));
        QCOMPARE(notices_.front().durationMs, durationMs);
        QCOMPARE(notices_.front().sound, 2);
        QCOMPARE(context().rankingList().rowCount(), 1);
        QVERIFY(RecordedBrowserLinks().isEmpty());
    }

    // Remove from a list takes only the first row of each selected code.
    void removeFromOtherList_data() {
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<int>("menuItem");
        QTest::addColumn<QString>("targetName");
        QTest::newRow("my query from ranking")
            << QStringLiteral("超级列表框4") << 7 << QStringLiteral("超级列表框2");
        QTest::newRow("holdings from ranking")
            << QStringLiteral("超级列表框_基金持仓1") << 6 << QStringLiteral("超级列表框2");
        QTest::newRow("holdings from my query")
            << QStringLiteral("超级列表框_基金持仓1") << 7 << QStringLiteral("超级列表框4");
        QTest::newRow("held stocks from my query")
            << QStringLiteral("超级列表框_基金持仓2") << 7 << QStringLiteral("超级列表框4");
    }
    // Source has 000001 twice, plus 000003 and 000009; target has 000001 twice, 000002 and 000003.
    // The first target 000001 and the 000003 go, 000009 is not found, and the second 000001
    // survives, so two funds count as removed.
    void removeFromOtherList() {
        QFETCH(QString, sourceName);
        QFETCH(int, menuItem);
        QFETCH(QString, targetName);
        FundList* source = context().listForView(sourceName);
        // Some source views have no list of their own yet and get one from attachList.
        if (source == nullptr) {
            source = &attachList(sourceName);
        }
        Fill(*source, {"000001", "000003", "000009", "000001"});
        FundList& target = *context().listForView(targetName);
        Fill(target, {"000001", "000002", "000001", "000003"});
        ctrlClickRows(view(sourceName), {0, 1, 2, 3});
        QCOMPARE(source->selectedRows(), (std::vector<int>{0, 1, 2, 3}));
        chooseFromMenu(view(sourceName), menuItem);
        QCOMPARE(CodesOf(target), (Codes{"000002", "000001"}));
        QCOMPARE(notices_.size(), 1u);
        QCOMPARE(notices_.front().text, Q(RemovedFundsNotice(2)));
        QCOMPARE(notices_.front().durationMs, 2000);
        QCOMPARE(notices_.front().sound, 0);

        // Nothing found: no notice.
        Fill(target, {"000002"});
        chooseFromMenu(view(sourceName), menuItem);
        QCOMPARE(CodesOf(target), (Codes{"000002"}));
        QCOMPARE(notices_.size(), 1u);
    }

    void dropStockHolders_data() {
        QTest::addColumn<int>("menuItem");
        QTest::addColumn<QString>("targetName");
        QTest::newRow("from the holdings funds") << 8 << QStringLiteral("超级列表框_基金持仓1");
        QTest::newRow("from my query") << 9 << QStringLiteral("超级列表框4");
    }
    // Clicking held row 2 makes stock 600519 current. Funds 000001, 000002 and 000003 hold it, so
    // the target {000003, 000005, 000001, 000001} loses 000003 and its first 000001, giving
    // {000005, 000001} and a count of 2.
    void dropStockHolders() {
        QFETCH(int, menuItem);
        QFETCH(QString, targetName);
        const QString heldName = QStringLiteral("超级列表框_基金持仓2");
        // The holdings page's lists are there from the start: without a
        // current stock row the items do nothing.
        chooseFromMenu(view(heldName), menuItem);
        QCOMPARE(notices_.size(), 0u);

        FundList& held = attachList(heldName);
        FundList& funds = attachList(QStringLiteral("超级列表框_基金持仓1"));
        Fill(held, {"000001", "000001", "000002", "000003"});
        const char* stocks[] = {"600519", "000858", "600519", "600519"};
        for (int row = 0; row < 4; ++row) {
            held.setCell(row, kHeldStockColumn, stocks[row]);
        }
        Fill(funds, {"000001", "000002", "000003"});
        // In the holdings-funds case the target is the funds list itself, refilled here after its
        // first Fill.
        FundList& target = targetName == QStringLiteral("超级列表框4") ? context().myQueryList() : funds;
        Fill(target, {"000003", "000005", "000001", "000001"});
        clickRow(view(heldName), 2);
        chooseFromMenu(view(heldName), menuItem);
        QCOMPARE(CodesOf(target), (Codes{"000005", "000001"}));
        QCOMPARE(notices_.back().text, Q(DroppedStockHoldersNotice(2)));
        QCOMPARE(notices_.back().durationMs, 1000);
        QCOMPARE(notices_.back().sound, 0);
    }

    void heldStocksDoubleClickBySide() {
        FundList& held = attachList(QStringLiteral("超级列表框_基金持仓2"));
        Fill(held, {"000001", "000002"});
        held.setCell(1, kHeldStockColumn, "600519");
        QTableView* list = view(QStringLiteral("超级列表框_基金持仓2"));
        showPageOf(list);
        QVERIFY(list->viewport()->width() > 400);
        // x 335 is the last pixel inside the first three SmallLayout columns (50 + 60 + 225) and
        // opens the fund page; x 336 starts the next column and opens 600519's stock page.
        const int y = cellCenter(list, 1, 1).y();
        doubleClickAt(list, QPoint(335, y));
        doubleClickAt(list, QPoint(336, y));
        QCOMPARE(RecordedUrls(), (QStringList{kFundSite + QStringLiteral("/000002/"),
                                              kStockSite + QStringLiteral("/600519/")}));
    }

    // In every case the typed text is committed, Escape included, as the row name says.
    void cellEditorCommitsInEveryWay_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("enter") << QStringLiteral("enter");
        QTest::newRow("escape keeps the text") << QStringLiteral("escape");
        QTest::newRow("focus loss") << QStringLiteral("focus");
    }
    void cellEditorCommitsInEveryWay() {
        QFETCH(QString, how);
        const QString name = QStringLiteral("超级列表框6");
        FundList& ratings = attachList(name);
        Fill(ratings, {"000001", "000002", "000003"});
        ratings.setCell(1, 4, "old");
        // Records whether the hook is handed the very list attached to the view, plus the
        // committed cell.
        controller_->setCellCommitHook(name, [this, &ratings](FundList& list, int row, int column) {
            commits_.push_back({&list == &ratings, row, column});
        });
        QTableView* list = view(name);
        list->setMinimumHeight(200); // room below the rows, whatever the page's layout gives
        showPageOf(list);
        auto* editor = control<QLineEdit>(QStringLiteral("编辑框_列表框"));
        QVERIFY(editor != nullptr);

        // Below the last row there is no cell to edit.
        const int belowRows = list->rowViewportPosition(2) + list->rowHeight(2) + 3;
        QVERIFY(belowRows < list->viewport()->height());
        doubleClickAt(list, QPoint(cellCenter(list, 0, 4).x(), belowRows));
        QVERIFY(!controller_->cellEditor().isEditing());

        doubleClickAt(list, cellCenter(list, 1, 4));
        QVERIFY(controller_->cellEditor().isEditing());
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("old"));
        const QRect cell = list->visualRect(list->model()->index(1, 4));
        // The editor sits on the cell's top-left corner, one pixel lower, and is exactly as wide
        // as the column.
        QCOMPARE(editor->mapTo(list->viewport(), QPoint(0, 0)), cell.topLeft() + QPoint(0, 1));
        QCOMPARE(editor->width(), list->columnWidth(4));
        QTRY_VERIFY(editor->hasFocus());

        // selectAll makes the typed text replace "old" instead of being inserted into it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("12.5"));
        if (how == QStringLiteral("enter")) {
            QTest::keyClick(editor, Qt::Key_Return);
        } else if (how == QStringLiteral("escape")) {
            QTest::keyClick(editor, Qt::Key_Escape);
        } else {
            // Moving focus to another line edit must end editing with a commit, just like Return.
            control<QLineEdit>(QStringLiteral("编辑框_列表总数"))->setFocus();
            QTRY_VERIFY(!editor->hasFocus());
        }
        QVERIFY(!controller_->cellEditor().isEditing());
        QVERIFY(!editor->isVisible());
        QCOMPARE(Q(ratings.cell(1, 4)), QStringLiteral("12.5"));
        QCOMPARE(commits_.size(), 1u);
        QVERIFY(commits_.front().sameList);
        QCOMPARE(commits_.front().row, 1);
        QCOMPARE(commits_.front().column, 4);
    }

    // The portfolio view gets its own list and records each commit the editor makes through the
    // hook.
    void portfolioDoubleClick() {
        const QString name = QStringLiteral("超级列表框7");
        FundList& portfolio = attachList(name);
        controller_->setCellCommitHook(name, [this](FundList&, int row, int column) {
            commits_.push_back({true, row, column});
        });
        QTableView* list = view(name);
        auto* editor = control<QLineEdit>(QStringLiteral("编辑框_列表框"));
        // Five pixels inside the code column, so double-clicks land on column 1 at any height.
        const int codeX = list->columnViewportPosition(1) + 5;

        // An empty list gets a row to type the first code into.
        doubleClickAt(list, QPoint(codeX, 5));
        QCOMPARE(portfolio.rowCount(), 1);
        QVERIFY(controller_->cellEditor().isEditing());
        QCOMPARE(controller_->cellEditor().row(), 0);
        QCOMPARE(controller_->cellEditor().column(), 1);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("000004"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(Q(portfolio.cell(0, 1)), QStringLiteral("000004"));
        QCOMPARE(commits_.size(), 1u);

        // Columns 2 to 9 open the fund page and add no row.
        clickRow(list, 0);
        doubleClickAt(list, cellCenter(list, 0, 3));
        QCOMPARE(RecordedUrls(), QStringList{kFundSite + QStringLiteral("/000004/")});
        QCOMPARE(portfolio.rowCount(), 1);
        QVERIFY(!controller_->cellEditor().isEditing());

        // Another column: the last row has a code, so a new empty row comes
        // first; the clicked cell is edited.
        doubleClickAt(list, cellCenter(list, 0, 10));
        QCOMPARE(portfolio.rowCount(), 2);
        QCOMPARE(controller_->cellEditor().row(), 0);
        QCOMPARE(controller_->cellEditor().column(), 10);
        QTest::keyClick(editor, Qt::Key_Escape);
        // The empty last row is reused rather than followed by another.
        doubleClickAt(list, cellCenter(list, 1, 1));
        QCOMPARE(portfolio.rowCount(), 2);
        QCOMPARE(controller_->cellEditor().row(), 1);
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    // Rows 0 and 2 have a blank profile-data cell and are cleared; "7" and "0" both count as data.
    // Clearing my query empties it and leaves the ranking's two rows alone.
    void listButtons() {
        FundList& ranking = context().rankingList();
        Fill(ranking, {"000001", "000002", "000003", "000004"});
        ranking.setCell(1, kProfileDataColumn, "7");
        ranking.setCell(3, kProfileDataColumn, "0");
        Fill(context().myQueryList(), {"000001", "000002"});
        QPushButton* clearWithoutData = control<QPushButton>(QStringLiteral("按钮1"));
        QCOMPARE(clearWithoutData->text(), QStringLiteral("清除无数据"));
        showPageOf(view(QStringLiteral("超级列表框2")));
        QTest::mouseClick(clearWithoutData, Qt::LeftButton);
        QCOMPARE(CodesOf(ranking), (Codes{"000002", "000004"}));

        showPageOf(view(QStringLiteral("超级列表框4")));
        QTest::mouseClick(control<QPushButton>(QStringLiteral("按钮_我的查询_清空")), Qt::LeftButton);
        QCOMPARE(context().myQueryList().rowCount(), 0);
        QCOMPARE(ranking.rowCount(), 2);
    }

    // The form menu's items act only while their page is shown.
    void batchResultItems_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("item");
        QTest::addColumn<Codes>("ranking");
        QTest::addColumn<Codes>("myQuery");
        QTest::addColumn<std::vector<int>>("myQuerySelected");
        QTest::addColumn<int>("pageAfter");
        const Codes ranking = {"000001", "000002", "000003"};
        const Codes myQuery = {"000002", "000003x", "000002", "000001"};
        // On the ranking page, item 4 selects every my query row whose code equals the current
        // ranking row's code, 000002, which is rows 0 and 2, and then shows my query.
        QTest::newRow("find on ranking page")
            << kRankingPage << 4 << ranking << myQuery << std::vector<int>{0, 2} << kMyQueryPage;
        QTest::newRow("find elsewhere") << 0 << 4 << ranking << myQuery << std::vector<int>{} << 0;
        // The ranking selects 000001 and 000002, so my query loses its first 000002 and its
        // 000001, while the second 000002 and 000003x stay.
        QTest::newRow("remove from my query on ranking page")
            << kRankingPage << 8 << ranking << Codes{"000003x", "000002"} << std::vector<int>{}
            << kMyQueryPage;
        QTest::newRow("remove from my query elsewhere")
            << kMyQueryPage << 8 << ranking << myQuery << std::vector<int>{1, 3} << kMyQueryPage;
        // My query selects 000003x and 000001, and the ranking loses both 000001 and 000003; here
        // 000003x is taken as 000003.
        QTest::newRow("remove from ranking on my query page")
            << kMyQueryPage << 7 << Codes{"000002"} << myQuery << std::vector<int>{1, 3} << kRankingPage;
        QTest::newRow("an item without action")
            << kRankingPage << 1 << ranking << myQuery << std::vector<int>{} << kRankingPage;
    }
    void batchResultItems() {
        QFETCH(int, page);
        QFETCH(int, item);
        QFETCH(Codes, ranking);
        QFETCH(Codes, myQuery);
        QFETCH(std::vector<int>, myQuerySelected);
        QFETCH(int, pageAfter);
        FundList& rankingList = context().rankingList();
        FundList& myQueryList = context().myQueryList();
        // These fixed contents are the starting state of every row; the fetched ranking and
        // myQuery columns are only the expected results.
        Fill(rankingList, {"000001", "000002", "000003"});
        Fill(myQueryList, {"000002", "000003x", "000002", "000001"});
        // Row 1 (000002) is current and rows 0 and 1 are selected, which the find and the
        // remove-from-my-query items act on.
        rankingList.setCurrentRow(1);
        rankingList.setSelected(0, true);
        rankingList.setSelected(1, true);
        if (page == kMyQueryPage) {
            myQueryList.setSelected(1, true);
            myQueryList.setSelected(3, true);
        }
        tabs()->setCurrentIndex(page);
        chooseFromMenu(view(QStringLiteral("超级列表框1")), item);
        QCOMPARE(tabs()->currentIndex(), pageAfter);
        QCOMPARE(CodesOf(rankingList), ranking);
        QCOMPARE(CodesOf(myQueryList), myQuery);
        QCOMPARE(myQueryList.selectedRows(), myQuerySelected);
        // Only the ranking-page find item sets my query's selection, and it leaves the last found
        // row current.
        if (!myQuerySelected.empty() && page == kRankingPage) {
            QCOMPARE(myQueryList.currentRow(), myQuerySelected.back());
        }
    }

    // Five tutorial entries exist from startup. Row 0 gets an absolute address, which opens, and
    // row 1 a relative path, which gives one not-found notice naming it.
    void tutorialListOpensItsAddresses() {
        auto* tutorials = control<QTreeWidget>(QStringLiteral("超级列表框5"));
        QVERIFY(tutorials != nullptr && tutorials->topLevelItemCount() == 5);
        tutorials->topLevelItem(0)->setText(1, QStringLiteral("https://example.com/guide#one"));
        tutorials->topLevelItem(1)->setText(1, QStringLiteral("docs/no-such-tutorial.html"));
        // Index 3 is the page that holds the tutorial tree.
        tabs()->setCurrentIndex(3);
        QCoreApplication::processEvents();
        for (int row : {0, 1}) {
            const QRect rect = tutorials->visualItemRect(tutorials->topLevelItem(row));
            QTest::mouseClick(tutorials->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(tutorials->viewport(), Qt::LeftButton, {}, rect.center());
        }
        QCOMPARE(RecordedUrls(), QStringList{QStringLiteral("https://example.com/guide#one")});
        QCOMPARE(notices_.size(), 1u);
        QCOMPARE(notices_.front().text, Q(TutorialNotFoundNotice("docs/no-such-tutorial.html")));
    }
};

// Creates the QApplication the widgets need and runs every test slot; the .moc include provides
// the meta-object code for the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(ListInteractionsTest)
#include "ListInteractions_test.moc"
