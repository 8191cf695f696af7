/*
 * Tests FundListModel, the Qt item model that observes a FundList, together with the view set-up
 * done by SetUpFundListView. A BulkChange scope turns everything inside it into one model reset,
 * while single inserts, removals and cell writes become the matching row or dataChanged signals.
 * Signal spies check which notifications arrive. Live QTableView instances check hidden columns,
 * widths, selection in both directions, and where the view scrolls after each kind of list change.
 * Lifetime tests destroy the list or the model first and check that each side lets go of the
 * other.
 */
#include "lists/FundListModel.h"
#include "lists/FundListView.h"

#include "lists/FundListColumns.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <memory>
#include <string>

using fs::FundList;
using fs::gui::FundListModel;

namespace {

// Fills rows the way the ranking does: number, code, name, a few figures.
void FillRanking(FundList& list, int rows) {
    // One BulkChange spans the whole fill, so the model sees a single reset. Column 12 gets
    // descending figures: 300, 299, and so on.
    const fs::BulkChange bulk(list);
    for (int i = 0; i < rows; ++i) {
        const int row = list.insertRow();
        list.setCell(row, 0, std::to_string(i + 1));
        list.setCell(row, 1, std::to_string(100000 + i));
        list.setCell(row, 2, "易方达蓝筹精选混合" + std::to_string(i));
        list.setCell(row, 12, std::to_string(300 - i));
    }
}

// Changes a list the way the list features do, for the scroll tests.
struct ListChange {
    const char* name;
    // Applies the change to the list under test. The captureless lambdas below convert to this
    // plain function pointer.
    void (*apply)(FundList&);
    bool showsTop; // else the view stays where it was
};

// Each entry is one list operation and whether the view must jump back to the top. Refills,
// inserts at the top, reorders and filters do; appends, deletions past row 300 and single edits
// keep the scroll position. Later entries assume the 1000-row fill of the test, such as removing
// rows 700 to 702 and editing row 310.
const ListChange kListChanges[] = {
    {"ranking again",
     [](FundList& list) {
         const fs::BulkChange bulk(list);
         list.clear();
         // Nested inside the outer BulkChange. bulkChangeResetsFromItsStart shows that only the
         // outermost scope produces the reset.
         FillRanking(list, 1000);
     },
     true},
    {"smaller fund type",
     [](FundList& list) {
         const fs::BulkChange bulk(list);
         list.clear();
         FillRanking(list, 369);
     },
     true},
    {"funds added at the top",
     [](FundList& list) {
         const fs::BulkChange bulk(list);
         for (int i = 0; i < 3; ++i) {
             list.setCell(list.insertRow(i), 1, "000001");
         }
     },
     true},
    {"sort",
     [](FundList& list) {
         // Reverse order, so position i takes old row count-1-i: row 300 of 1000 ends at 699.
         std::vector<int> order;
         for (int row = list.rowCount() - 1; row >= 0; --row) {
             order.push_back(row);
         }
         list.reorder(order);
     },
     true},
    {"filter",
     [](FundList& list) {
         // Removes every odd row, then renumbers. Row 300 is even, so it survives as row 150.
         std::vector<int> odd;
         for (int row = 1; row < list.rowCount(); row += 2) {
             odd.push_back(row);
         }
         const fs::BulkChange bulk(list);
         list.removeRows(odd);
         list.renumber();
     },
     true},
    {"funds appended",
     [](FundList& list) {
         const fs::BulkChange bulk(list);
         for (int i = 0; i < 3; ++i) {
             list.setCell(list.insertRow(), 1, "000001");
         }
     },
     false},
    {"rows deleted further down",
     [](FundList& list) {
         list.removeRows({700, 701, 702});
     },
     false},
    {"cell edited", [](FundList& list) { list.setCell(310, 2, "改名"); }, false},
};

// Display text of one cell, read through the default display role.
QString Text(const FundListModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString();
}

} // namespace

class FundListModelTest : public QObject {
    Q_OBJECT

private:
    // Recreated in init for each test. cleanup destroys the model before the list, although some
    // tests reset one of them first.
    std::unique_ptr<FundList> list_;
    std::unique_ptr<FundListModel> model_;

private Q_SLOTS:
    void init() {
        list_ = std::make_unique<FundList>(fs::RankingListLayout());
        model_ = std::make_unique<FundListModel>(*list_);
    }

    void cleanup() {
        model_.reset();
        list_.reset();
    }

    // 2000 rows inside one BulkChange must give exactly one reset and no insert or change signals.
    // The layout has 76 columns, unset cells read as empty, and cells have no child rows.
    void bulkFillIsOneReset() {
        QSignalSpy resets(model_.get(), &QAbstractItemModel::modelReset);
        QSignalSpy inserts(model_.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changes(model_.get(), &QAbstractItemModel::dataChanged);
        FillRanking(*list_, 2000);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserts.count(), 0);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(model_->rowCount(), 2000);
        QCOMPARE(model_->columnCount(), 76);
        QCOMPARE(Text(*model_, 1999, 2), QStringLiteral("易方达蓝筹精选混合1999"));
        QCOMPARE(Text(*model_, 5, 40), QString());
        QCOMPARE(model_->rowCount(model_->index(0, 0)), 0);
    }

    // The about-to-reset signal fires when the outer BulkChange starts and the reset only when it
    // ends. The nested clear() adds neither.
    void bulkChangeResetsFromItsStart() {
        FillRanking(*list_, 3);
        QSignalSpy aboutToReset(model_.get(), &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy resets(model_.get(), &QAbstractItemModel::modelReset);
        {
            const fs::BulkChange outer(*list_);
            QCOMPARE(aboutToReset.count(), 1);
            list_->clear(); // nested
            QCOMPARE(resets.count(), 0);
        }
        QCOMPARE(aboutToReset.count(), 1);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model_->rowCount(), 0);
    }

    // Headings come from the ranking layout; column 10 shows its own index as its text.
    void headersAreTheColumnHeadings() {
        QCOMPARE(model_->headerData(2, Qt::Horizontal).toString(), QStringLiteral("基金名称"));
        QCOMPARE(model_->headerData(10, Qt::Horizontal).toString(), QStringLiteral("10"));
        QCOMPARE(model_->headerData(56, Qt::Horizontal).toString(), QStringLiteral("沪深 300"));
        QCOMPARE(model_->headerData(75, Qt::Horizontal).toString(), QStringLiteral("卖出尾号"));
    }

    // Outside a bulk change, insertRow(1) gives one insert with first and last both 1 (arguments 1
    // and 2 of rowsInserted), and removeRow(3) gives one removal. Neither causes a reset.
    void singleRowsAreInsertedAndRemovedInPlace() {
        FillRanking(*list_, 3);
        QSignalSpy aboutToInsert(model_.get(), &QAbstractItemModel::rowsAboutToBeInserted);
        QSignalSpy inserted(model_.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model_.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(model_.get(), &QAbstractItemModel::modelReset);

        list_->insertRow(1);
        QCOMPARE(aboutToInsert.count(), 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        QCOMPARE(inserted.at(0).at(2).toInt(), 1);
        QCOMPARE(model_->rowCount(), 4);

        list_->removeRow(3);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 3);
        QCOMPARE(model_->rowCount(), 3);
        QCOMPARE(resets.count(), 0);
    }

    // Writing one cell signals dataChanged with that same index as both top-left and bottom-right.
    void cellWriteChangesThatCell() {
        FillRanking(*list_, 3);
        QSignalSpy changes(model_.get(), &QAbstractItemModel::dataChanged);
        list_->setCell(2, 14, "1.25");
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toModelIndex(), model_->index(2, 14));
        QCOMPARE(changes.at(0).at(1).toModelIndex(), model_->index(2, 14));
        QCOMPARE(Text(*model_, 2, 14), QStringLiteral("1.25"));
    }

    // Rows give cell text and whether it is right-aligned. Numbers with a sign, a percent sign,
    // surrounding spaces or a leading point count. A date, a name, empty text, a lone point or
    // digits followed by letters do not.
    void numbersAlignRight_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("right");
        QTest::newRow("decimal") << "1.25" << true;
        QTest::newRow("negative") << "-59" << true;
        QTest::newRow("signed percent") << "+3.5%" << true;
        QTest::newRow("padded") << " 12 " << true;
        QTest::newRow("leading point") << ".5" << true;
        QTest::newRow("date") << "2021-11-19" << false;
        QTest::newRow("name") << "易方达" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("point only") << "." << false;
        QTest::newRow("code with letters") << "12abc" << false;
    }

    void numbersAlignRight() {
        QFETCH(QString, text);
        QFETCH(bool, right);
        FillRanking(*list_, 1);
        list_->setCell(0, 3, text.toStdString());
        const auto alignment =
            model_->data(model_->index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>();
        QCOMPARE(bool(alignment & Qt::AlignRight), right);
    }

    // Cells can be selected but never edited.
    void cellsAreNotEditable() {
        FillRanking(*list_, 1);
        const Qt::ItemFlags flags = model_->flags(model_->index(0, 1));
        QVERIFY(flags & Qt::ItemIsSelectable);
        QVERIFY(!(flags & Qt::ItemIsEditable));
    }

    // Destroying the list first resets the model. The model then holds no list and reports no
    // rows, no columns and none of the layout's headings.
    void listDyingFirstEmptiesTheModel() {
        FillRanking(*list_, 5);
        QSignalSpy resets(model_.get(), &QAbstractItemModel::modelReset);
        list_.reset();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model_->list(), nullptr);
        QCOMPARE(model_->rowCount(), 0);
        QCOMPARE(model_->columnCount(), 0);
        QVERIFY(!model_->headerData(2, Qt::Horizontal).toString().contains(QStringLiteral("基金")));
    }

    // The model unregisters itself when destroyed, so later writes to the list reach no observer.
    void modelDyingFirstUnregisters() {
        QCOMPARE(list_->observer(), model_.get());
        model_.reset();
        QCOMPARE(list_->observer(), nullptr);
        FillRanking(*list_, 3); // would reach a dead model otherwise
        list_->setCell(0, 1, "x");
        QCOMPARE(list_->rowCount(), 3);
    }

    // A second model built on the same list detaches the first. Destroying the first must leave
    // the second registered, and it then sees the list's death.
    void secondModelTakesTheListOver() {
        FillRanking(*list_, 2);
        FundListModel second(*list_);
        QCOMPARE(model_->list(), nullptr);
        QCOMPARE(model_->rowCount(), 0);
        QCOMPARE(second.rowCount(), 2);
        model_.reset(); // must not unregister the second model
        QCOMPARE(list_->observer(), &second);
        list_.reset();
        QCOMPARE(second.rowCount(), 0);
    }

    // The listed columns are hidden and widths come from the layout. The view is read-only,
    // selects whole rows, does not wrap or sort, and has fixed row heights. A model reset must not
    // undo any of this.
    void viewHidesSpacersAndKeepsLayoutWidths() {
        QTableView view;
        fs::gui::SetUpFundListView(view, *model_);
        for (int column : {10, 20, 30, 39, 40, 50, 57, 60, 68, 69, 70, 71}) {
            QVERIFY2(view.isColumnHidden(column), qPrintable(QString::number(column)));
        }
        QVERIFY(!view.isColumnHidden(0));
        QCOMPARE(view.columnWidth(2), 200);
        QCOMPARE(view.columnWidth(22), 80);
        QCOMPARE(view.columnWidth(72), 500);
        QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(!view.wordWrap());
        QVERIFY(!view.isSortingEnabled());
        QCOMPARE(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);

        // A fill (model reset) keeps the layout.
        FillRanking(*list_, 50);
        QVERIFY(view.isColumnHidden(10));
        QCOMPARE(view.columnWidth(2), 200);
        QCOMPARE(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    }

    // Selecting in the view updates the list's selected rows and current row. Selections add up
    // until they are cleared.
    void viewSelectionReachesTheList() {
        FillRanking(*list_, 10);
        QTableView view;
        fs::gui::SetUpFundListView(view, *model_);
        view.selectRow(3);
        QCOMPARE(list_->selectedRows(), std::vector<int>{3});
        QCOMPARE(list_->currentRow(), 3);
        view.selectionModel()->select(model_->index(6, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(list_->selectedRows(), (std::vector<int>{3, 6}));
        view.clearSelection();
        QVERIFY(list_->selectedRows().empty());
    }

    void listSelectionReachesTheView() {
        FillRanking(*list_, 10);
        QTableView view;
        fs::gui::SetUpFundListView(view, *model_);
        list_->setSelected(2, true);
        list_->setSelected(3, true);
        list_->setSelected(8, true);
        list_->setCurrentRow(8);
        // The list's selection reaches the view only after events are processed, hence
        // QTRY_VERIFY.
        QTRY_VERIFY(view.selectionModel()->isRowSelected(8, {}));
        QVERIFY(view.selectionModel()->isRowSelected(2, {}));
        QVERIFY(view.selectionModel()->isRowSelected(3, {}));
        QVERIFY(!view.selectionModel()->isRowSelected(4, {}));
        QCOMPARE(view.currentIndex().row(), 8);
        // The echo of the list's change must not have altered the list.
        QCOMPARE(list_->selectedRows(), (std::vector<int>{2, 3, 8}));

        // A sort moves the selection with its rows.
        std::vector<int> reversed;
        for (int row = 9; row >= 0; --row) {
            reversed.push_back(row);
        }
        QVERIFY(list_->reorder(reversed));
        // Reversing 10 rows sends row r to 9-r, so rows 2, 3 and 8 become 7, 6 and 1, and current
        // row 8 becomes 1.
        QCOMPARE(list_->selectedRows(), (std::vector<int>{1, 6, 7}));
        QVERIFY(view.selectionModel()->isRowSelected(1, {}));
        QVERIFY(view.selectionModel()->isRowSelected(7, {}));
        QVERIFY(!view.selectionModel()->isRowSelected(2, {}));
        QCOMPARE(view.currentIndex().row(), 1);
        QCOMPARE(list_->currentRow(), 1);
    }

    // The user scrolled to row 300 and selected it; then the list changes.
    void viewShowsTheFirstRowWhenTheListStartsOver_data() {
        QTest::addColumn<int>("change");
        for (int i = 0; i < static_cast<int>(std::size(kListChanges)); ++i) {
            QTest::addRow("%s", kListChanges[i].name) << i;
        }
    }

    // The view is sized and shown so that rowAt and the scroll bar report real values. Row 300 is
    // selected and scrolled to the top before the change, and processEvents lets queued view
    // updates run before the checks.
    void viewShowsTheFirstRowWhenTheListStartsOver() {
        QFETCH(int, change);
        const ListChange& c = kListChanges[change];
        FillRanking(*list_, 1000);
        QTableView view;
        fs::gui::SetUpFundListView(view, *model_);
        view.resize(700, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.selectRow(300);
        view.scrollTo(model_->index(300, 0), QAbstractItemView::PositionAtTop);
        QCOMPARE(view.rowAt(0), 300);
        const int before = view.verticalScrollBar()->value();
        // Code of the selected fund, used to check that whatever stays selected is still the same
        // fund.
        const std::string selectedCode(list_->cell(300, 1));

        c.apply(*list_);
        QApplication::processEvents();

        if (c.showsTop) {
            QCOMPARE(view.verticalScrollBar()->value(), 0);
            QCOMPARE(view.rowAt(0), 0);
        } else {
            QCOMPARE(view.verticalScrollBar()->value(), before);
        }
        // Whatever the view shows, the selected fund stays selected (a fill
        // replaces it, so nothing is selected then).
        const std::vector<int> selected = list_->selectedRows();
        for (const int row : selected) {
            QVERIFY(view.selectionModel()->isRowSelected(row, {}));
            QCOMPARE(std::string(list_->cell(row, 1)), selectedCode);
        }
        if (QByteArray(c.name) == "sort") {
            // Reversing 1000 rows moves the selected row 300 to 999-300 = 699.
            QCOMPARE(selected, std::vector<int>{699});
            QCOMPARE(view.currentIndex().row(), 699);
        }
    }

    // Each layout's row-number column must fit 88888 as the view measures it, and must also be at
    // least 40 pixels wide, after a bulk fill into the shown view.
    void rowNumberColumnFitsFiveDigits_data() {
        QTest::addColumn<int>("layout");
        QTest::newRow("ranking and my query") << 0;
        QTest::newRow("popularity and stash") << 1;
        QTest::newRow("home") << 2;
    }

    void rowNumberColumnFitsFiveDigits() {
        QFETCH(int, layout);
        FundList list(layout == 0   ? fs::RankingListLayout()
                      : layout == 1 ? fs::PopularityListLayout()
                                    : fs::HomeListLayout());
        FundListModel model(list);
        QTableView view;
        fs::gui::SetUpFundListView(view, model);
        view.resize(700, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        {
            const fs::BulkChange bulk(list);
            for (const char* number : {"1", "9999", "10000", "88888"}) {
                list.setCell(list.insertRow(), 0, number);
            }
        }
        QApplication::processEvents();
        // What the widest row number needs, as the view itself measures it.
        const int needed = static_cast<const QAbstractItemView&>(view).sizeHintForColumn(0);
        QVERIFY2(view.columnWidth(0) >= needed,
                 qPrintable(QStringLiteral("%1 < %2").arg(view.columnWidth(0)).arg(needed)));
        QVERIFY(view.columnWidth(0) >= 40);
    }

    // The view keeps using the model. After the list dies the view sees zero rows, and then the
    // model and the view are destroyed in that order.
    void viewSurvivesTheListAndTheModel() {
        FillRanking(*list_, 10);
        auto view = std::make_unique<QTableView>();
        fs::gui::SetUpFundListView(*view, *model_);
        view->selectRow(2);
        list_.reset();
        QCOMPARE(view->model()->rowCount(), 0);
        model_.reset();
        view.reset();
    }
};

// QTEST_MAIN creates the application object and runs every private slot of FundListModelTest.
QTEST_MAIN(FundListModelTest)
#include "FundListModel_test.moc"
