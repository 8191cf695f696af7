/*
 * Exercises the list tools of the ranking and my-query pages through their buttons and edit boxes
 * on a fresh ListToolsWindow per test: stashing and restoring lists, finding or adding a fund by
 * code, removing duplicates, and removing my-query codes from the ranking. Lists are filled
 * directly through the shared AppContext and read back with CodesOf and JoinCodes. Each test that
 * checks notices routes the ListToolsController's notices into a local vector before clicking.
 * main prepares the process environment before QApplication exists.
 */
#include "app/lists/ListToolsWindow.h"

#include "lists/ListToolsController.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace fs;
using namespace fs::gui;
using fs::test::CodesOf;
using fs::test::FillCodes;
using fs::test::JoinCodes;
using fs::test::ListToolsWindow;
using fs::test::RecordedNotice;

namespace {

// The two expected notice texts are compared in full, so any change to the wording shown by the
// controller fails these tests.
const QString kStashedNotice = QStringLiteral("该页面的列表信息，已经暂存！\r\n\r\n得分排序页面和我的查询页面"
                                              "，共用暂存信息。从他处暂存，点击取出暂存，为同一内容。");
const QString kRestoredNotice = QStringLiteral("已取出暂存的列表信息！\r\n\r\n得分排序页面和我的查询页面，共"
                                               "用暂存信息。从他处暂存，点击取出暂存，为同一内容。");

// QVERIFY2 returns early with the button's object name as the failure message, so a missing button
// never gets clicked.
void Click(ListToolsWindow& window, const char16_t* button) {
    auto* found = window.control<QPushButton>(button);
    QVERIFY2(found != nullptr, qPrintable(QString::fromUtf16(button)));
    QTest::mouseClick(found, Qt::LeftButton);
}

// The rows come from the view's own selection model rather than the FundList, and are sorted so
// the comparison ignores selection order.
QList<int> SelectedViewRows(const QTableView* view) {
    QList<int> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows()) {
        rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

class ListToolsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only columns up to 52 survive a stash and restore. Of the cells set in columns 51, 52, 53
    // and 74, the restored list keeps the first two and shows the last two empty. The restore also
    // replaces all three rows that my-query held before.
    void stashOnRankingAndRestoreOnMyQueryKeepsColumnsUpTo52() {
        ListToolsWindow window;
        std::vector<RecordedNotice> notices;
        window.recordNotices<ListToolsController>(notices);
        AppContext& context = AppContext::Instance();
        FundList& ranking = context.rankingList();
        FillCodes(ranking, {"000038", "000250"});
        // Row 1 is the second fund, 000250; the other cells of that row stay empty.
        for (int column : {51, 52, 53, 74}) {
            ranking.setCell(1, column, "cell " + std::to_string(column));
        }
        FillCodes(context.myQueryList(), {"999999", "888888", "777777"});

        Click(window, u"按钮_得分排序_列表暂存");
        Click(window, u"按钮_我的查询_取出暂存");

        const FundList& myQuery = context.myQueryList();
        QCOMPARE(JoinCodes(CodesOf(myQuery)), QStringLiteral("000038 000250"));
        QCOMPARE(myQuery.cell(1, 51), "cell 51");
        QCOMPARE(myQuery.cell(1, 52), "cell 52");
        QCOMPARE(myQuery.cell(1, 53), "");
        QCOMPARE(myQuery.cell(1, 74), "");
        // Exactly two notices arrive, one per click: the stash notice, shown for 2000 ms with
        // sound 1, then the restore notice with sound 1.
        QCOMPARE(notices.size(), std::size_t{2});
        QCOMPARE(notices[0].text, kStashedNotice);
        QCOMPARE(notices[0].durationMs, 2000);
        QCOMPARE(notices[0].sound, 1);
        QCOMPARE(notices[1].text, kRestoredNotice);
        QCOMPARE(notices[1].sound, 1);
        // The view of the stash shows the kept columns, spacers hidden.
        auto* stashView = window.control<QTableView>(u"超级列表框8");
        // The stash view has 53 columns, numbered 0 to 52, and the last of them is hidden.
        QCOMPARE(stashView->model()->columnCount(), 53);
        QVERIFY(stashView->isColumnHidden(52));
    }

    // An empty my-query list is refused with a 1000 ms notice and sound 2, leaving the one-row
    // stash from the ranking page in place. An empty ranking list, by contrast, is stashed and
    // replaces the stash with zero rows.
    void anEmptyMyQueryIsNotStashedButAnEmptyRankingIs() {
        ListToolsWindow window;
        std::vector<RecordedNotice> notices;
        window.recordNotices<ListToolsController>(notices);
        AppContext& context = AppContext::Instance();
        FillCodes(context.rankingList(), {"000038"});
        Click(window, u"按钮_得分排序_列表暂存");

        context.myQueryList().clear();
        Click(window, u"按钮_我的查询_列表暂存");
        QCOMPARE(notices.back().text, QStringLiteral("空列表，逗我玩呢？"));
        QCOMPARE(notices.back().durationMs, 1000);
        QCOMPARE(notices.back().sound, 2);
        QCOMPARE(context.stashList().rowCount(), 1);

        context.rankingList().clear();
        Click(window, u"按钮_得分排序_列表暂存");
        QCOMPARE(notices.back().text, kStashedNotice);
        QCOMPARE(context.stashList().rowCount(), 0);
    }

    // With nothing stashed yet, restoring gives a single notice with sound 2 and leaves the
    // ranking list as it was.
    void restoringAnEmptyStashChangesNothing() {
        ListToolsWindow window;
        std::vector<RecordedNotice> notices;
        window.recordNotices<ListToolsController>(notices);
        FillCodes(AppContext::Instance().rankingList(), {"000038", "000250"});
        Click(window, u"按钮_得分排序_取出暂存");
        QCOMPARE(notices.size(), std::size_t{1});
        QCOMPARE(notices[0].text, QStringLiteral("暂存内容为空！请先暂存一个列表！"));
        QCOMPARE(notices[0].sound, 2);
        QCOMPARE(JoinCodes(CodesOf(AppContext::Instance().rankingList())), QStringLiteral("000038 000250"));
    }

    // Each row gives the typed code, whether Enter is used instead of the button, the expected
    // codes afterwards, and the only selected row. A selected row of -1 means the starting
    // selection {0, 2} must survive unchanged.
    void findOrAddFromTheBoxes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pressEnter");
        QTest::addColumn<QString>("codesAfter");
        QTest::addColumn<int>("selectedRow");

        const bool enter = true;
        QTest::newRow("found") << "000250" << !enter << "000038 000250 110011" << 1;
        QTest::newRow("found by Enter") << "110011" << enter << "000038 000250 110011" << 2;
        // 161725 is in the ranked table but not in the list, so it is inserted at row 0 and
        // selected.
        QTest::newRow("added on top") << "161725" << !enter << "161725 000038 000250 110011" << 0;
        // 123456 is in neither the list nor the table. The list is unchanged, yet the expected
        // selection becomes row 0.
        QTest::newRow("unknown fund") << "123456" << enter << "000038 000250 110011" << 0;
        QTest::newRow("letters") << "00025a" << !enter << "000038 000250 110011" << -1;
        QTest::newRow("empty") << "" << enter << "000038 000250 110011" << -1;
    }

    void findOrAddFromTheBoxes() {
        QFETCH(QString, typed);
        QFETCH(bool, pressEnter);
        QFETCH(QString, codesAfter);
        QFETCH(int, selectedRow);

        ListToolsWindow window;
        FundList& myQuery = AppContext::Instance().myQueryList();
        FillCodes(myQuery, {"000038", "000250", "110011"});
        // Rows 0 and 2 start selected, so every case shows whether the selection was replaced or
        // kept.
        myQuery.setSelected(0, true);
        myQuery.setSelected(2, true);

        auto* box = window.control<QLineEdit>(u"编辑框_我的查询_编号找基");
        QTest::keyClicks(box, typed);
        // Enter clears the box after the lookup, while the button leaves the typed text in place.
        if (pressEnter) {
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(box->text(), QString());
        } else {
            Click(window, u"按钮_我的查询_编号找基");
            QCOMPARE(box->text(), typed);
        }

        QCOMPARE(JoinCodes(CodesOf(myQuery)), codesAfter);
        auto* view = window.control<QTableView>(u"超级列表框4");
        if (selectedRow < 0) {
            QCOMPARE(myQuery.selectedRows(), (std::vector<int>{0, 2}));
        } else {
            QCOMPARE(myQuery.selectedRows(), std::vector<int>{selectedRow});
            QCOMPARE(myQuery.currentRow(), selectedRow);
            // QTRY_COMPARE retries until the table view's selection matches the list's selected
            // row.
            QTRY_COMPARE(SelectedViewRows(view), QList<int>{selectedRow});
        }
        // An added fund takes its name from the ranked table and is numbered 1.
        if (codesAfter.startsWith(QStringLiteral("161725"))) {
            QCOMPARE(myQuery.cell(0, 2), "招商白酒");
            QCOMPARE(myQuery.cell(0, 0), "1");
        }
    }

    // The ranking page searches only the ranking list. Its current row becomes 1 (000250), while
    // my-query, which also holds 000250, keeps current row -1.
    void theRankingPageFindsInItsOwnList() {
        ListToolsWindow window;
        FillCodes(AppContext::Instance().rankingList(), {"000038", "000250"});
        FillCodes(AppContext::Instance().myQueryList(), {"000250"});
        QTest::keyClicks(window.control<QLineEdit>(u"编辑框_得分排序_编号找基"), QStringLiteral("000250"));
        Click(window, u"按钮_得分排序_编号找基");
        QCOMPARE(AppContext::Instance().rankingList().currentRow(), 1);
        QCOMPARE(AppContext::Instance().myQueryList().currentRow(), -1);
    }

    void dedupeAndRemoveMineFromRanking() {
        ListToolsWindow window;
        AppContext& context = AppContext::Instance();
        // Button 15 removes later repeats and keeps the first occurrence of each code: 000038
        // 000250 000038 000038 becomes 000038 000250.
        FillCodes(context.myQueryList(), {"000038", "000250", "000038", "000038"});
        Click(window, u"按钮15");
        QCOMPARE(JoinCodes(CodesOf(context.myQueryList())), QStringLiteral("000038 000250"));

        FillCodes(context.rankingList(), {"110011", "000250", "000038", "000250"});
        // The tab is moved to index 12 first, so the jump to index 1 checked below is caused by
        // the click.
        window.tabs()->setCurrentIndex(12);
        Click(window, u"按钮_我的查询_在得分排序去除");
        // With my-query holding 000038 and 000250, the ranking 110011 000250 000038 000250 loses
        // one row for each of those codes. One 000250 remains, giving 110011 000250.
        QCOMPARE(JoinCodes(CodesOf(context.rankingList())), QStringLiteral("110011 000250"));
        QCOMPARE(window.tabs()->currentIndex(), 1);
    }
};

int main(int argc, char** argv) {
    // The runtime directory is set to a temporary directory and the session bus address is removed
    // before QApplication is built, so the application starts with both already in place.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QApplication app(argc, argv);
    ListToolsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ListTools_test.moc"
