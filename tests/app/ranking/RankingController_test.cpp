/*
 * Runs the full MainWindow over seeded fund tables in a temporary home to test ranking, heading
 * sorts, filtering, share-class grouping and adding funds by code. init writes an 80-fund ranked
 * table and a three-fund download table whose codes are prefixed with 9. It clears the three
 * shared lists and both sort directions, then opens the window and waits for startup. Sort
 * directions are process-wide objects shared by the lists, so tests check their values after
 * heading clicks. main gives the process its own folders before QApplication exists.
 */
#include "ranking/FilterWindow.h"
#include "ranking/RankingController.h"
#include "shell/AppContext.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"
#include "shell/NoticeWindow.h"

#include "fund/FundTable.h"
#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "ranking/ColumnSort.h"
#include "ranking/FundTableSeed.h"
#include "ranking/ShareClassSeed.h"
#include "fund/FundIdentityTable.h"
#include "platform/IniFile.h"
#include "platform/TableStore.h"
#include "support/GuiTestFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace fs;
using namespace fs::gui;

namespace {

// Upper bound on waiting for the window's startup to finish after show().
constexpr int kStartupWaitMs = 20000;
// Number of funds seeded into the ranked table, and so the row count of a ranking whose limit is
// large enough.
constexpr int kFunds = 80;

// Rows labelled by code, numbered, with a composite score each.
void FillList(FundList& list, const std::vector<int>& composites) {
    const FundListColumns& columns = FundListColumns::Layout();
    // The BulkChange guard lives until the function returns, covering the clear and every insert.
    const BulkChange bulk(list);
    list.clear();
    for (std::size_t i = 0; i < composites.size(); ++i) {
        const int row = list.insertRow();
        // Column 0 gets the 1-based row number and the code column gets 200000 + i, so
        // FillList(list, {5, 9, 7}) gives codes 200000, 200001 and 200002 with composites 5, 9 and
        // 7.
        list.setCell(row, 0, std::to_string(i + 1));
        list.setCell(row, columns.code, std::to_string(200000 + i));
        list.setCell(row, columns.composite, std::to_string(composites[i]));
    }
}

// Copies one column top to bottom, so a whole order can be compared with a vector literal.
std::vector<std::string> Column(const FundList& list, int column) {
    std::vector<std::string> cells;
    for (int row = 0; row < list.rowCount(); ++row) {
        cells.emplace_back(list.cell(row, column));
    }
    return cells;
}

} // namespace

class RankingControllerTest : public QObject {
    Q_OBJECT

private:
    // All lists and page boxes are looked up inside the tab widget 高级选择夹1.
    QTabWidget* tabs() const { return window_->findChild<QTabWidget*>(QStringLiteral("高级选择夹1")); }
    QTableView* view(const char16_t* name) const {
        return tabs()->findChild<QTableView*>(QString::fromUtf16(name));
    }
    QLineEdit* pageBox(const char16_t* name) const {
        return tabs()->findChild<QLineEdit*>(QString::fromUtf16(name));
    }
    QString marketIndex() const { return pageBox(u"编辑框_市场指数")->text(); }

    void showPage(int page) {
        // processEvents lets the page switch take effect, since clickHeading needs the list to be
        // visible.
        tabs()->setCurrentIndex(page);
        QCoreApplication::processEvents();
    }

    // Clicks the heading of `column` the way the user does: on the header
    // view of the list, which must be on the current page.
    void clickHeading(const char16_t* listName, int column) {
        QTableView* list = view(listName);
        QVERIFY(list != nullptr && list->isVisible());
        QHeaderView* header = list->horizontalHeader();
        // x is the middle of the column's section in viewport coordinates; it must fall inside the
        // viewport, or the click would miss that column.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QVERIFY(x > 0 && x < header->viewport()->width());
        // The click lands on the header's viewport at half the header's height, where a user's
        // click would be delivered.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, header->height() / 2));
    }

    // The checks that follow run straight after the click, with no wait for the ranking.
    void clickRanking(const QString& limit) {
        pageBox(u"编辑框_得分排序数量")->setText(limit);
        auto* button = window_->findChild<QPushButton*>(QStringLiteral("按钮_得分排序"));
        QVERIFY(button != nullptr && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QString noticeText() const {
        // The latest notice: earlier ones may still be having their time.
        return window_->noticeWindow()->latestText().remove(QLatin1Char('\r'));
    }

    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<MainWindow> window_;

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        qputenv("FUNDSCORER_HOME", home_->path().toUtf8());
        // Written before the window is opened so that startup finds it; the codes and composites
        // come from test::RankedFunds.
        QVERIFY(test::WriteFundTableFile(FundTable::RankedPath(), test::RankedFunds(kFunds)));
        // The download table holds other funds in service order.
        std::vector<test::SeedFund> downloaded = test::RankedFunds(3);
        for (test::SeedFund& fund : downloaded) {
            fund.code = "9" + fund.code;
        }
        QVERIFY(test::WriteFundTableFile(FundTable::DownloadPath(), downloaded));
        ResetMessageBoxSeam();
        AppContext& context = AppContext::Instance();
        // AppContext is a singleton shared by all tests, so its three lists are emptied before
        // each new window is built.
        for (FundList* list : {&context.homeList(), &context.rankingList(), &context.myQueryList()}) {
            list->clear();
        }
        // Both directions are process-wide; after a reset, the first heading click in each test
        // sorts descending.
        SharedSortDirection().reset();
        SecondarySortDirection().reset();

        window_ = std::make_unique<MainWindow>();
        // clickHeading requires the clicked column to lie inside the header viewport, which
        // depends on this window size.
        window_->resize(1392, 719);
        window_->show();
        QTRY_VERIFY_WITH_TIMEOUT(window_->isStartupFinished(), kStartupWaitMs);
    }

    void cleanup() {
        if (window_) {
            window_->close(); // saves the settings and closes the fund tables
            window_.reset();
        }
        // Reset again so that answers queued but never used in one test do not reach the next.
        ResetMessageBoxSeam();
        home_.reset();
    }

    void rankingButtonListsTheRankedTableAndTheIndex() {
        // A download leaves its own table current.
        FundTable::Open(AppContext::Instance().tables(), FundTable::DownloadPath());
        showPage(0);

        // 1000 is more than kFunds, so every ranked fund is listed, and the ranking switches the
        // tabs to page 1.
        clickRanking(QStringLiteral("1000"));

        QCOMPARE(tabs()->currentIndex(), 1);
        const FundList& list = AppContext::Instance().rankingList();
        QCOMPARE(list.rowCount(), kFunds);
        // Rows keep the table's order: codes 100000 to 100079, numbered 1 to 80 in column 0.
        QCOMPARE(list.cell(0, 1), std::string_view("100000"));
        QCOMPARE(list.cell(kFunds - 1, 1), std::string_view("100079"));
        QCOMPARE(list.cell(kFunds - 1, 0), std::string_view("80"));
        QCOMPARE(view(u"超级列表框2")->model()->rowCount(), kFunds);
        // Rows 22 to 71 hold the composites 59 down to 10: 1725 / 50.
        QCOMPARE(marketIndex(), QStringLiteral("34.5"));
        // The elapsed time varies, so only the prefix with the count and the 秒 suffix are
        // compared.
        QVERIFY2(noticeText().startsWith(QStringLiteral("得分排序获取 80 组基金。\n耗时")),
                 qPrintable(noticeText()));
        QVERIFY(noticeText().endsWith(QStringLiteral("秒")));
    }

    void limitBoxDecidesTheRowCount_data() {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("index");
        QTest::newRow("three") << QStringLiteral("3") << 3 << QStringLiteral("0");
        // An empty box and 0 both rank a single row.
        QTest::newRow("empty box fills one row") << QString() << 1 << QStringLiteral("0");
        QTest::newRow("zero fills one row") << QStringLiteral("0") << 1 << QStringLiteral("0");
        // Rows 22 to 30 exist (composites 59 to 51), the rest count as 0: 495 / 50.
        QTest::newRow("thirty dilutes the index") << QStringLiteral("30") << 30 << QStringLiteral("9.9");
    }
    void limitBoxDecidesTheRowCount() {
        QFETCH(QString, limit);
        QFETCH(int, rows);
        QFETCH(QString, index);
        clickRanking(limit);
        QCOMPARE(AppContext::Instance().rankingList().rowCount(), rows);
        QCOMPARE(marketIndex(), index);
        QVERIFY(noticeText().startsWith(QStringLiteral("得分排序获取 %1 组基金。").arg(rows)));
    }

    // A heading click on any list flips one shared direction, so the order runs descending,
    // ascending, descending across lists and not per list.
    void headingClicksAlternateAndShareTheDirection() {
        clickRanking(QStringLiteral("1000"));
        const FundList& ranking = AppContext::Instance().rankingList();
        const int composite = FundListColumns::Layout().composite;

        clickHeading(u"超级列表框2", composite); // descending first
        // The descending sort puts composite 80 first.
        QCOMPARE(ranking.cell(0, composite), std::string_view("80"));
        QCOMPARE(marketIndex(), QStringLiteral("34.5"));
        clickHeading(u"超级列表框2", composite); // then ascending
        QCOMPARE(ranking.cell(0, composite), std::string_view("1"));
        QCOMPARE(ranking.cell(0, 0), std::string_view("80")); // numbers move with their rows
        // Rows 22 to 71 now hold 22 to 71: 2325 / 50.
        QCOMPARE(marketIndex(), QStringLiteral("46.5"));

        // The my-query list continues the same alternation: descending now.
        FundList& myQuery = AppContext::Instance().myQueryList();
        FillList(myQuery, {5, 9, 7});
        // Page 12 holds 超级列表框4, which must be visible before its heading is clicked.
        showPage(12);
        clickHeading(u"超级列表框4", composite);
        QCOMPARE(Column(myQuery, composite), (std::vector<std::string>{"9", "7", "5"}));
        QCOMPARE(marketIndex(), QStringLiteral("46.5")); // only the ranking list has an index
        clickHeading(u"超级列表框4", composite);
        QCOMPARE(Column(myQuery, composite), (std::vector<std::string>{"5", "7", "9"}));

        // Back on the ranking list: descending again, by a text column.
        showPage(1);
        // Column 2 holds text. This third run of the alternation sorts descending, which
        // SharedSortDirection records as 1.
        clickHeading(u"超级列表框2", 2);
        QCOMPARE(ranking.cell(0, 2), std::string_view("基金9"));
        QCOMPARE(SharedSortDirection().value(), 1);
        // No confirmation box appears for lists of up to 1000 rows.
        QVERIFY(ShownMessageBoxes().empty());
    }

    void largeListAsksFirst() {
        // Queued answers: the first confirmation is declined and the second accepted.
        SetNextMessageBoxAnswers({BoxAnswer::No, BoxAnswer::Yes});
        FundList& ranking = AppContext::Instance().rankingList();
        std::vector<int> composites(1001);
        for (std::size_t i = 0; i < composites.size(); ++i) {
            // i % 97 gives composites 0 to 96, repeating, in 1001 rows, one more than sorts
            // without a question.
            composites[i] = static_cast<int>(i % 97);
        }
        FillList(ranking, composites);
        // Row 3, code 200003, is made selected and current so the test can check that the
        // selection follows that fund through the sort.
        ranking.setSelected(3, true);
        ranking.setCurrentRow(3);
        const std::vector<std::string> before = Column(ranking, 1);
        showPage(1);
        const int composite = FundListColumns::Layout().composite;

        clickHeading(u"超级列表框2", composite);
        // Declining leaves the row order untouched and the direction at -1.
        QCOMPARE(Column(ranking, 1), before);
        QCOMPARE(SharedSortDirection().value(), -1);
        std::vector<ShownMessageBox> shown = ShownMessageBoxes();
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown[0].text, QStringLiteral("表内数据大于1000个，可能会卡死一会儿，确定要排序吗？"));
        QCOMPARE(shown[0].buttons, BoxButtons::YesNo);

        // Accepted this time: the sort is descending, so 96 comes first and the direction becomes
        // 1.
        clickHeading(u"超级列表框2", composite);
        QCOMPARE(ShownMessageBoxes().size(), std::size_t(2));
        QCOMPARE(ranking.cell(0, composite), std::string_view("96"));
        QCOMPARE(SharedSortDirection().value(), 1);
        // The fund that was selected is still the selected one.
        const std::vector<int> selected = ranking.selectedRows();
        QCOMPARE(selected.size(), std::size_t(1));
        QCOMPARE(ranking.cell(selected[0], 1), std::string_view("200003"));
        QCOMPARE(ranking.currentRow(), selected[0]);
        QVERIFY(view(u"超级列表框2")->selectionModel()->isRowSelected(selected[0], QModelIndex()));

        // 1000 rows sort without a question.
        ranking.removeRow(0);
        clickHeading(u"超级列表框2", composite);
        QCOMPARE(ShownMessageBoxes().size(), std::size_t(2));
        QCOMPARE(ranking.cell(0, composite), std::string_view("0"));
    }

    void homeListAlternatesWithItsOwnDirection() {
        FundList& home = AppContext::Instance().homeList();
        {
            // The inner scope ends the BulkChange before any heading is clicked.
            const BulkChange bulk(home);
            for (const char* day : {"1.5", "-2", "3"}) {
                const int row = home.insertRow();
                home.setCell(row, 4, day); // the home list's 日 column, a number
            }
        }
        showPage(0);
        clickHeading(u"超级列表框1", 4);
        // Sorted as numbers rather than text: 3, 1.5, -2 descending. After the second click both
        // the shared and the secondary direction read -1.
        QCOMPARE(Column(home, 4), (std::vector<std::string>{"3", "1.5", "-2"}));
        clickHeading(u"超级列表框1", 4);
        QCOMPARE(Column(home, 4), (std::vector<std::string>{"-2", "1.5", "3"}));
        QCOMPARE(SharedSortDirection().value(), -1);
        QCOMPARE(SecondarySortDirection().value(), -1);
    }

    // Pages 1 and 12 filter their own lists; on the home and settings pages neither list changes.
    void filterActsOnTheListOfTheCurrentPage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("rankingRows");
        QTest::addColumn<int>("myQueryRows");
        QTest::newRow("home page") << 0 << 5 << 5;
        QTest::newRow("ranking page") << 1 << 2 << 5;
        QTest::newRow("my-query page") << 12 << 5 << 2;
        QTest::newRow("settings page") << 6 << 5 << 5;
    }
    void filterActsOnTheListOfTheCurrentPage() {
        QFETCH(int, page);
        QFETCH(int, rankingRows);
        QFETCH(int, myQueryRows);
        AppContext& context = AppContext::Instance();
        FillList(context.rankingList(), {50, 40, 30, 20, 10});
        FillList(context.myQueryList(), {50, 40, 30, 20, 10});
        showPage(page);

        auto* openFilter = window_->findChild<QPushButton*>(QStringLiteral("按钮_筛选"));
        // Must be the main window's own button, because the filter window also has a button named
        // 按钮_筛选.
        QVERIFY(openFilter != nullptr && openFilter->window() == window_.get());
        QTest::mouseClick(openFilter, Qt::LeftButton);
        FilterWindow* filter = window_->filterWindow();
        QVERIFY(filter->isVisible());
        // Keep the rows whose composite lies in 25..45: positions 2 and 3.
        QCheckBox* tick = filter->checkBox(2);
        // Clicked at x = 6, half-way down the check box, to tick it as a user would.
        QTest::mouseClick(tick, Qt::LeftButton, Qt::NoModifier, QPoint(6, tick->height() / 2));
        QVERIFY(filter->isTicked(2));
        // The boxes hold default texts, so each is cleared before typing.
        filter->minimumBox(2)->clear();
        QTest::keyClicks(filter->minimumBox(2), QStringLiteral("25"));
        filter->maximumBox(2)->clear();
        QTest::keyClicks(filter->maximumBox(2), QStringLiteral("45"));
        QTest::mouseClick(filter->findChild<QPushButton*>(QStringLiteral("按钮_筛选")), Qt::LeftButton);

        QCOMPARE(context.rankingList().rowCount(), rankingRows);
        QCOMPARE(context.myQueryList().rowCount(), myQueryRows);
        FundList& filtered = page == 1 ? context.rankingList() : context.myQueryList();
        if (filtered.rowCount() == 2) {
            // The two rows kept had 40 and 30, originally numbered 2 and 3, and they are
            // renumbered 1 and 2.
            QCOMPARE(Column(filtered, 0), (std::vector<std::string>{"1", "2"}));
            QCOMPARE(Column(filtered, FundListColumns::Layout().composite),
                     (std::vector<std::string>{"40", "30"}));
        }
    }

    void shareClassBoxGroupsFamiliesAndIsKept() {
        TableStore& tables = AppContext::Instance().tables();
        // The ranked table is closed in the store before its file is rewritten with the
        // share-class seed, so the next ranking reads the new file.
        tables.Close(FundTable::RankedPath());
        QVERIFY(test::WriteShareClassSeed(FundTable::RankedPath(), FundIdentityTable::Path()));
        auto* box = tabs()->findChild<QCheckBox*>(QStringLiteral("选择框_合并份额"));
        QVERIFY(box != nullptr);
        QVERIFY(!box->isChecked()); // off by default
        showPage(1);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        QVERIFY(box->isChecked());
        clickRanking(QStringLiteral("1000"));

        const FundList& list = AppContext::Instance().rankingList();
        const FundListColumns& columns = FundListColumns::Layout();
        // With 合并份额 ticked, the seed lists as 9 rows; the first row's name gains its partner class
        // in brackets, and only the name column carries the holding-period tooltip.
        QCOMPARE(list.rowCount(), 9);
        QCOMPARE(list.cell(0, columns.name), std::string_view("嘉禾成长混合A (+C 000002)"));
        const QAbstractItemModel* model = view(u"超级列表框2")->model();
        const QString tip = model->data(model->index(0, columns.name), Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(QStringLiteral("000002")) && tip.contains(QStringLiteral("持有少于 137 天选 C，更久选 A")),
                 qPrintable(tip));
        QVERIFY(!model->data(model->index(0, columns.code), Qt::ToolTipRole).isValid());

        // Unticking regroups the list at once; no tooltip then.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        // Unticking lists all 13 funds again at once, with no tooltip on the name.
        QCOMPARE(list.rowCount(), 13);
        QVERIFY(!model->data(model->index(0, columns.name), Qt::ToolTipRole).isValid());

        // Ticked again before the window closes, and closing saves settings, so 合并份额 under 设置 must
        // read 1.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        window_->close();
        window_.reset();
        QCOMPARE(QString::fromStdString(
                     IniFile::Load(home_->filePath(QStringLiteral("peizhi.ini")).toStdString())
                         .Find("设置", "合并份额")
                         .value_or("")),
                 QStringLiteral("1"));
    }

    void missingCodesShareOneNotice() {
        FundList& myQuery = AppContext::Instance().myQueryList();
        // 100001 and 100002.OF are placed, stored as 100001 and 100002; 999999 and 888888 are not
        // found and are named together in one notice, joined by 、.
        const int placed =
            AddFundsByCodeWithNotice(myQuery, {"100001", "999999", "100002.OF", "888888"}, {}, true);
        QCOMPARE(placed, 2);
        QCOMPARE(Column(myQuery, 1), (std::vector<std::string>{"100001", "100002"}));
        QVERIFY2(noticeText().startsWith(QStringLiteral("代码  999999、888888  的基金，未找到！")),
                 qPrintable(noticeText()));
    }
};

int main(int argc, char** argv) {
    // UseOwnFolders sets up the process's folders under root before QApplication is built and
    // returns false on failure, which exits with 1. root lives until qExec returns, so the folders
    // exist for every test.
    QTemporaryDir root;
    if (!fs::test::UseOwnFolders(root, root.path() + QStringLiteral("/home"))) {
        return 1;
    }

    QApplication app(argc, argv);
    RankingControllerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RankingController_test.moc"
