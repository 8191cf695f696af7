/*
 * Tests FundList, a grid of string cells over fixed columns that tracks a current row and selected
 * rows and reports changes to one attached FundListObserver. RecordingObserver turns each
 * notification into a short word, so tests can compare the exact sequence; the fixture fills the
 * rows before attaching it. The cases cover how inserts, removals and reorders carry the current
 * row and selection along, and how out-of-range access is ignored. They also cover how nested bulk
 * changes collapse into one begin/end pair, how observers are detached on replacement,
 * destruction, copy and move, and which changes also report that the rows started over.
 */
#include "lists/FundList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace fs {
namespace {

// Writes every notification down as a short word, in order.
class RecordingObserver : public FundListObserver {
public:
    // Filled in call order; tests compare it whole with an Events list, so an extra or missing
    // notification fails.
    std::vector<std::string> events;

    void bulkChangeBegun() override { events.push_back("begin"); }
    void bulkChangeEnded() override { events.push_back("end"); }
    // Insert and remove carry the first and last affected row; the single-row changes tested here
    // send the same index twice.
    void rowsAboutToBeInserted(int first, int last) override {
        events.push_back(Range("insert", first, last));
    }
    void rowsInserted() override { events.push_back("inserted"); }
    void rowsAboutToBeRemoved(int first, int last) override {
        events.push_back(Range("remove", first, last));
    }
    void rowsRemoved() override { events.push_back("removed"); }
    // Reuses Range, so a cell write reads as "cell row column".
    void cellChanged(int row, int column) override { events.push_back(Range("cell", row, column)); }
    void currentRowChanged(int row) override { events.push_back("current " + std::to_string(row)); }
    void selectionChanged() override { events.push_back("selection"); }
    void listDetached() override { events.push_back("detached"); }

private:
    static std::string Range(const char* what, int a, int b) {
        return std::string(what) + " " + std::to_string(a) + " " + std::to_string(b);
    }
};

using Events = std::vector<std::string>;

// Each entry is a heading and a width. Column 0 is where renumber writes, and column 1 holds the
// letters the tests compare.
std::vector<ListColumn> ThreeColumns() {
    return {{"序号", 40}, {"基金代码", 70}, {"基金名称", 200}};
}

// A list of rows "A", "B", "C", ... in column 1, watched by an observer that
// starts recording after the rows are in.
class FundListTest : public ::testing::Test {
protected:
    // insertRow() with no argument appends and returns the new row's index, so row i gets the
    // letter 'A' + i.
    void Fill(int rows) {
        for (int i = 0; i < rows; ++i) {
            list.setCell(list.insertRow(), 1, std::string(1, static_cast<char>('A' + i)));
        }
        // The observer is attached only after the rows are in, so filling records nothing.
        list.setObserver(&observer);
    }

    // Joins column 1 of every row in row order, so rows A, B, C read as "ABC".
    std::string Codes() const {
        std::string codes;
        for (int row = 0; row < list.rowCount(); ++row) {
            codes += list.cell(row, 1);
        }
        return codes;
    }

    // Declared before list; since members are destroyed in reverse order, list goes first.
    RecordingObserver observer; // outlives the list, which detaches it when it dies
    FundList list{ThreeColumns()};
};

struct InsertCase {
    int at;
    int expectedRow;
    const char* codes;
    int current; // current row 1 ("B") before, where it is after
};

// Current row 1 moves to 2 when the new row goes at or before it (at 0 or 1), and stays at 1 when
// the row goes after it. Both -1 and 99 append at row 3.
TEST_F(FundListTest, InsertRowPlacesTheRowAndShiftsTheCurrentRow) {
    const InsertCase cases[] = {
        {0, 0, "xABC", 2}, {1, 1, "AxBC", 2},  {2, 2, "ABxC", 1},
        {3, 3, "ABCx", 1}, {-1, 3, "ABCx", 1}, {99, 3, "ABCx", 1},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.at);
        // Assigning a fresh list reports begin/end to the observer still attached from the last
        // case; the clear below discards those along with the setup events.
        list = FundList(ThreeColumns());
        Fill(3);
        list.setCurrentRow(1);
        observer.events.clear();
        const int row = list.insertRow(c.at);
        list.setCell(row, 1, "x");
        EXPECT_EQ(row, c.expectedRow);
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(list.currentRow(), c.current);
        const std::string at = std::to_string(c.expectedRow);
        // Exactly three events: the insertion range, its end, and the cell write. The current row
        // moving from 1 to 2 sends no currentRowChanged.
        EXPECT_EQ(observer.events, (Events{"insert " + at + " " + at, "inserted", "cell " + at + " 1"}));
    }
}

struct RemoveCase {
    int row;
    const char* codes;
    int current;               // current row 2 ("C") before, where it is after
    std::vector<int> selected; // rows 1 ("B") and 3 ("D") selected before
};

// Removing row 0 shifts current 2 to 1 and selection {1,3} to {0,2}. Removing the current row 2
// leaves no current row (-1). Rows 4 and -1 do not exist, so they change nothing and send nothing.
TEST_F(FundListTest, RemoveRowKeepsCurrentRowAndSelectionOnTheirRows) {
    const RemoveCase cases[] = {
        {0, "BCD", 1, {0, 2}}, {1, "ACD", 1, {2}},     {2, "ABD", -1, {1, 2}},
        {3, "ABC", 2, {1}},    {4, "ABCD", 2, {1, 3}}, {-1, "ABCD", 2, {1, 3}},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.row);
        list = FundList(ThreeColumns());
        Fill(4);
        list.setCurrentRow(2);
        list.setSelected(1, true);
        list.setSelected(3, true);
        observer.events.clear();
        list.removeRow(c.row);
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(list.currentRow(), c.current);
        EXPECT_EQ(list.selectedRows(), c.selected);
        // Only a row within 0..3 is removed and reported; even removing the current row sends no
        // currentRowChanged of its own.
        const bool removed = c.row >= 0 && c.row < 4;
        const std::string at = std::to_string(c.row);
        const Events expected = removed ? Events{"remove " + at + " " + at, "removed"} : Events{};
        EXPECT_EQ(observer.events, expected);
    }
}

struct RemoveRowsCase {
    const char* label;
    std::vector<int> rows;
    const char* codes;
    int current;               // current row 2 ("C") before
    std::vector<int> selected; // rows 1 ("B") and 4 ("E") selected before
    Events events;
};

// In "several", only rows 0 and 3 exist among {3, 0, 3, 99, -2}, so A and D go, C moves from 2 to
// 1, and selected B and E land on 0 and 2. Two or more distinct rows are reported as one begin/end
// pair, a single row as a plain remove, and no row as nothing.
TEST_F(FundListTest, RemoveRowsInAnyOrderIgnoringDuplicatesAndStrangers) {
    const RemoveRowsCase cases[] = {
        {"several", {3, 0, 3, 99, -2}, "BCE", 1, {0, 2}, {"begin", "end"}},
        {"current", {2, 1}, "ADE", -1, {2}, {"begin", "end"}},
        {"one", {4, 4, 7}, "ABCD", 2, {1}, {"remove 4 4", "removed"}},
        {"none", {5, -1}, "ABCDE", 2, {1, 4}, {}},
        {"all", {4, 3, 2, 1, 0}, "", -1, {}, {"begin", "end"}},
    };
    for (const RemoveRowsCase& c : cases) {
        SCOPED_TRACE(c.label);
        list = FundList(ThreeColumns());
        Fill(5);
        list.setCurrentRow(2);
        list.setSelected(1, true);
        list.setSelected(4, true);
        observer.events.clear();
        list.removeRows(c.rows);
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(list.currentRow(), c.current);
        EXPECT_EQ(list.selectedRows(), c.selected);
        EXPECT_EQ(observer.events, c.events);
    }
}

// Row i of the result takes old row order[i]. A at 0 ends at 3, so the current row follows it to
// 3, and selected D at 3 comes to 0.
TEST_F(FundListTest, ReorderMovesCellsSelectionAndCurrentRowTogether) {
    Fill(4);
    list.setCurrentRow(0);
    list.setSelected(3, true);
    observer.events.clear();
    ASSERT_TRUE(list.reorder({3, 2, 1, 0}));
    EXPECT_EQ(Codes(), "DCBA");
    EXPECT_EQ(list.currentRow(), 3);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0}));
    EXPECT_EQ(observer.events, (Events{"begin", "end"}));
}

// Refused in turn: too short, too long, a repeated index, an index past the last row, and a
// negative one. Each returns false, leaves the rows as they were and notifies nothing.
TEST_F(FundListTest, ReorderRefusesWhatIsNotAPermutation) {
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2}, {0, 1, 2, 3, 4}, {0, 1, 1, 3}, {0, 1, 2, 4}, {-1, 0, 1, 2}};
    Fill(4);
    for (const auto& order : orders) {
        EXPECT_FALSE(list.reorder(order));
    }
    EXPECT_EQ(Codes(), "ABCD");
    EXPECT_TRUE(observer.events.empty());
}

// Column 3 is one past the three columns and row 2 one past the two rows. Dropped writes send no
// cellChanged, and column() outside the range gives an empty heading and width 0.
TEST_F(FundListTest, OutOfRangeReadsAreEmptyAndWritesAreDropped) {
    Fill(2);
    list.setCell(0, 3, "beyond the last column");
    list.setCell(0, -1, "x");
    list.setCell(2, 1, "x");
    list.setCell(-1, 1, "x");
    EXPECT_TRUE(observer.events.empty());
    EXPECT_EQ(list.cell(0, 3), "");
    EXPECT_EQ(list.cell(0, -1), "");
    EXPECT_EQ(list.cell(2, 1), "");
    EXPECT_EQ(list.cell(-1, 1), "");
    EXPECT_EQ(list.cell(0, 2), ""); // never written
    EXPECT_EQ(list.column(3).heading, "");
    EXPECT_EQ(list.column(-1).width, 0);
    EXPECT_EQ(list.column(2).heading, "基金名称");
}

// setCurrentRow(7) names no row and so clears the current row, which is a real change and is
// reported. Repeating a value, selecting the absent row 5, and clearing an empty selection report
// nothing.
TEST_F(FundListTest, CurrentRowAndSelectionReportOnlyRealChanges) {
    Fill(3);
    list.setCurrentRow(1);
    list.setCurrentRow(1);
    list.setCurrentRow(7); // no such row: none is current
    list.setSelected(2, true);
    list.setSelected(2, true);
    list.setSelected(5, true);
    list.clearSelection();
    list.clearSelection();
    EXPECT_EQ(list.currentRow(), -1);
    EXPECT_FALSE(list.isSelected(2));
    EXPECT_EQ(observer.events, (Events{"current 1", "current -1", "selection", "selection"}));
}

// Only the outermost BulkChange ending sends "end". The inner scope's end, and the insert, cell,
// current-row and selection changes made inside, send nothing of their own.
TEST_F(FundListTest, BulkChangesNestAndSendOnePair) {
    Fill(1);
    {
        BulkChange outer(list);
        {
            BulkChange inner(list);
            list.insertRow();
            list.setCell(0, 2, "x");
        }
        EXPECT_TRUE(list.inBulkChange());
        list.setCurrentRow(0);
        list.setSelected(1, true);
    }
    EXPECT_FALSE(list.inBulkChange());
    list.endBulkChange(); // unmatched: ignored
    EXPECT_FALSE(list.inBulkChange());
    EXPECT_EQ(observer.events, (Events{"begin", "end"}));
    EXPECT_EQ(list.rowCount(), 2);
}

// renumber writes 1-based numbers into column 0. It and clear each report only begin/end, and
// clear resets the current row to -1 without a separate currentRowChanged.
TEST_F(FundListTest, ClearAndRenumberAreBulkChanges) {
    Fill(3);
    list.renumber();
    EXPECT_EQ(list.cell(0, 0), "1");
    EXPECT_EQ(list.cell(2, 0), "3");
    list.setCurrentRow(1);
    list.clear();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.currentRow(), -1);
    EXPECT_EQ(observer.events, (Events{"begin", "end", "current 1", "begin", "end"}));
}

// The observer pointer must never outlive the list it watches or point at a
// list that forgot it.
TEST(FundListObserverTest, DyingListDetachesItsObserver) {
    // Destroying the list sends listDetached to the observer it still holds.
    RecordingObserver observer;
    {
        FundList list(ThreeColumns());
        list.setObserver(&observer);
    }
    EXPECT_EQ(observer.events, (Events{"detached"}));
}

TEST(FundListObserverTest, NewObserverDetachesThePreviousOne) {
    RecordingObserver first;
    RecordingObserver second;
    FundList list(ThreeColumns());
    list.setObserver(&first);
    // Setting the observer already attached sends nothing, so first sees a single "detached".
    list.setObserver(&first);
    list.setObserver(&second);
    EXPECT_EQ(first.events, (Events{"detached"}));
    list.removeObserver(&first); // not the current one: nothing happens
    EXPECT_EQ(list.observer(), &second);
    // removeObserver clears the current observer without sending it listDetached, unlike
    // setObserver with another observer or with nullptr.
    list.removeObserver(&second);
    EXPECT_EQ(list.observer(), nullptr);
    EXPECT_TRUE(second.events.empty());
}

// Joining mid-bulk sends the observer a "begin", so the "end" it later receives has a partner; the
// insert made inside the bulk change is not reported.
TEST(FundListObserverTest, ObserverJoiningDuringBulkGetsAMatchingBegin) {
    RecordingObserver observer;
    FundList list(ThreeColumns());
    list.beginBulkChange();
    list.setObserver(&observer);
    list.insertRow();
    list.endBulkChange();
    list.setObserver(nullptr);
    EXPECT_EQ(observer.events, (Events{"begin", "end", "detached"}));
}

TEST(FundListObserverTest, CopiesAndMovesLeaveEachObserverWithItsOwnList) {
    RecordingObserver sourceObserver;
    RecordingObserver targetObserver;
    FundList source(ThreeColumns());
    source.setCell(source.insertRow(), 1, "A");
    source.setCurrentRow(0);
    source.setObserver(&sourceObserver);

    // A copy takes the rows, cells and current row but no observer.
    FundList copy(source);
    EXPECT_EQ(copy.observer(), nullptr);
    EXPECT_EQ(copy.cell(0, 1), "A");
    EXPECT_EQ(copy.currentRow(), 0);

    FundList target(ThreeColumns());
    target.setObserver(&targetObserver);
    // Copy assignment keeps the target's own observer and reports the whole replacement to it as
    // one begin/end pair.
    target = source;
    EXPECT_EQ(target.observer(), &targetObserver);
    EXPECT_EQ(targetObserver.events, (Events{"begin", "end"}));

    // Moving out empties the source but keeps its columns, and reports this to the source's
    // observer as begin/end; the new list starts with no observer.
    FundList moved(std::move(source));
    EXPECT_EQ(moved.observer(), nullptr);
    EXPECT_EQ(moved.cell(0, 1), "A");
    EXPECT_EQ(source.rowCount(), 0);    // NOLINT(bugprone-use-after-move): left empty on purpose
    EXPECT_EQ(source.columnCount(), 3); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.currentRow(), -1); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(sourceObserver.events, (Events{"begin", "end"}));

    targetObserver.events.clear();
    sourceObserver.events.clear();
    // Move assignment reports only to the target's observer; sourceObserver stays attached to the
    // emptied source and hears nothing.
    target = std::move(moved);
    EXPECT_EQ(target.observer(), &targetObserver);
    EXPECT_EQ(target.cell(0, 1), "A");
    EXPECT_EQ(targetObserver.events, (Events{"begin", "end"}));
    EXPECT_TRUE(sourceObserver.events.empty());
}

} // namespace
} // namespace fs

namespace fs {
namespace {

// Counts the bulk changes that ended, and which of them started the list over.
class StartOverObserver : public FundListObserver {
public:
    // ended counts bulkChangeEnded calls and startedOver counts rowsStartedOver calls; the check
    // below ties each start-over to the change that has just ended.
    int ended = 0;
    int startedOver = 0;

    void bulkChangeBegun() override {}
    void bulkChangeEnded() override { ++ended; }
    void rowsAboutToBeInserted(int, int) override {}
    void rowsInserted() override {}
    void rowsAboutToBeRemoved(int, int) override {}
    void rowsRemoved() override {}
    void cellChanged(int, int) override {}
    void currentRowChanged(int) override {}
    void selectionChanged() override {}
    void rowsStartedOver() override {
        // Always after the end of the change it belongs to.
        EXPECT_EQ(startedOver, ended - 1);
        ++startedOver;
    }
};

void AppendRows(FundList& list, int rows) {
    for (int i = 0; i < rows; ++i) {
        list.setCell(list.insertRow(), 1, "x");
    }
}

// Which changes leave the rows a view showed meaningless (so it shows the
// first row again) and which keep them where they were.
TEST(FundListStartOverTest, FillsSortsAndFiltersStartOverEditsDoNot) {
    // Each case starts from four rows. Refilling, clearing, two head inserts in one bulk change,
    // reorder, removeRows with renumber, and assignment from a new list start the rows over.
    // Appending, removing rows 1 and 3, bulk cell writes, and one head insert outside a bulk
    // change do not.
    const struct {
        const char* name;
        void (*change)(FundList&);
        bool startsOver;
    } cases[] = {
        {"refill",
         [](FundList& l) {
             const BulkChange bulk(l);
             l.clear();
             AppendRows(l, 5);
         },
         true},
        {"clear", [](FundList& l) { l.clear(); }, true},
        {"rows put at the head",
         [](FundList& l) {
             const BulkChange bulk(l);
             l.insertRow(0);
             l.insertRow(1);
         },
         true},
        {"sort",
         [](FundList& l) {
             l.reorder({2, 1, 0, 3});
         },
         true},
        {"filter",
         [](FundList& l) {
             const BulkChange bulk(l);
             l.removeRows({0, 2});
             l.renumber();
         },
         true},
        {"copy of another list", [](FundList& l) { l = FundList(l.columns()); }, true},
        {"rows appended",
         [](FundList& l) {
             const BulkChange bulk(l);
             AppendRows(l, 3);
         },
         false},
        {"rows removed",
         [](FundList& l) {
             // Removing two rows is reported as a bulk change, as in the removeRows test, yet it
             // does not count as starting over.
             l.removeRows({1, 3});
         },
         false},
        {"cells written in bulk",
         [](FundList& l) {
             const BulkChange bulk(l);
             l.setCell(1, 2, "y");
         },
         false},
        {"one row put at the head", [](FundList& l) { l.insertRow(0); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FundList list(ThreeColumns());
        AppendRows(list, 4);
        StartOverObserver observer;
        list.setObserver(&observer);
        c.change(list);
        EXPECT_EQ(observer.startedOver, c.startsOver ? 1 : 0);
        // The next change starts afresh.
        list.setCell(0, 2, "z");
        {
            const BulkChange bulk(list);
            list.setCell(0, 2, "w");
        }
        EXPECT_EQ(observer.startedOver, c.startsOver ? 1 : 0);
        // observer was declared after list, so it is destroyed first at the end of the iteration;
        // removing it now keeps the list's destructor from notifying a destroyed object.
        list.removeObserver(&observer);
    }
}

} // namespace
} // namespace fs
