/*
 * Checks the list actions on small lists: deleting selected rows, reading the selected and current
 * codes, removing first occurrences, dropping funds that hold a stock, clearing rows without
 * profile data, cutting text to whole characters and selecting rows by code. ListOf builds a list,
 * CodesOf reads its codes back in row order and Select selects rows, so each test compares plain
 * vectors of codes. Select also makes each row it visits the current row, so the last row it names
 * ends up current.
 */
#include "lists/ListActions.h"

#include "lists/FundListColumns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

using Codes = std::vector<std::string>;

// A 76-column list with the given codes in column 1.
FundList ListOf(const Codes& codes) {
    // The ranking layout supplies the named columns. Each code goes on a newly inserted row, and
    // the codes keep the order given, which the expected results below depend on.
    FundList list(RankingListLayout());
    for (const std::string& code : codes) {
        list.setCell(list.insertRow(), kFundCodeColumn, code);
    }
    return list;
}

Codes CodesOf(const FundList& list) {
    Codes codes;
    for (int row = 0; row < list.rowCount(); ++row) {
        codes.emplace_back(list.cell(row, kFundCodeColumn));
    }
    return codes;
}

// Rows are selected and made current one after another. {3, 0, 2} therefore leaves row 2 current,
// which is why CurrentCode reads "C" in the test below.
void Select(FundList& list, const std::vector<int>& rows) {
    for (const int row : rows) {
        list.setSelected(row, true);
        list.setCurrentRow(row);
    }
}

TEST(ListActionsTest, DeleteRemovesExactlyTheSelectedRowsInAnySelectionOrder) {
    struct Case {
        std::vector<int> selectionOrder;
        Codes left;
    };
    // Example: selecting rows 4, 0 and 2 of A to F removes E, A and C and leaves B, D and F. The
    // count returned equals the number of rows selected, and an empty selection removes nothing.
    const Case cases[] = {
        {{0, 2, 4}, {"B", "D", "F"}},     {{4, 0, 2}, {"B", "D", "F"}},         {{5, 4, 3}, {"A", "B", "C"}},
        {{1}, {"A", "C", "D", "E", "F"}}, {{}, {"A", "B", "C", "D", "E", "F"}}, {{0, 1, 2, 3, 4, 5}, {}},
    };
    for (const Case& c : cases) {
        FundList list = ListOf({"A", "B", "C", "D", "E", "F"});
        Select(list, c.selectionOrder);
        EXPECT_EQ(DeleteSelectedRows(list), static_cast<int>(c.selectionOrder.size()));
        EXPECT_EQ(CodesOf(list), c.left);
        // After a delete no row stays selected, not even when rows remain.
        EXPECT_TRUE(list.selectedRows().empty());
    }
}

TEST(ListActionsTest, SelectedCodesComeInRowOrder) {
    FundList list = ListOf({"A", "B", "C", "D"});
    Select(list, {3, 0, 2});
    // The rows were selected in the order 3, 0, 2, but the codes come back by ascending row.
    EXPECT_EQ(SelectedCodes(list), (Codes{"A", "C", "D"}));
    EXPECT_EQ(CurrentCode(list), "C");
    // A current row of -1 means there is none, and the code read is then empty.
    list.setCurrentRow(-1);
    EXPECT_EQ(CurrentCode(list), "");
}

TEST(ListActionsTest, RemoveFromListTakesOnlyTheFirstOccurrenceOfEachCode) {
    struct Case {
        Codes target;
        Codes codes;
        int removed;
        Codes left;
    };
    // With {"A", "A"} against A, B, C, the first A removes row 0 and the second finds no A, so B
    // is not removed after the rows move up. In the fourth case C removes row 3, A removes row 0
    // and B removes the row that is now first, leaving the second A.
    const Case cases[] = {
        // A code held twice loses its first row only.
        {{"A", "B", "A", "C"}, {"A"}, 1, {"B", "A", "C"}},
        // Codes the list lacks are skipped.
        {{"A", "B"}, {"X", "B", "Y"}, 1, {"A"}},
        // The same code selected twice must not take the row after the first
        // with it.
        {{"A", "B", "C"}, {"A", "A"}, 1, {"B", "C"}},
        {{"A", "B", "A", "C"}, {"C", "A", "B"}, 3, {"A"}},
        {{}, {"A"}, 0, {}},
        {{"A"}, {}, 0, {"A"}},
    };
    for (const Case& c : cases) {
        FundList target = ListOf(c.target);
        EXPECT_EQ(RemoveFirstOccurrences(target, c.codes), c.removed);
        EXPECT_EQ(CodesOf(target), c.left);
    }
}

// The held-stocks list: fund code in column 1, stock code in column 3.
FundList HeldStocks(const std::vector<std::pair<std::string, std::string>>& fundAndStock) {
    FundList list(RankingListLayout());
    for (const auto& [fund, stock] : fundAndStock) {
        const int row = list.insertRow();
        list.setCell(row, kFundCodeColumn, fund);
        list.setCell(row, kHeldStockColumn, stock);
    }
    return list;
}

TEST(ListActionsTest, DropStockHoldersRemovesTheFundsHoldingTheCurrentStock) {
    // Each row pairs a fund with one stock it holds, and a fund can appear on several rows. This
    // list is shared by every case below; only its current row changes.
    FundList held = HeldStocks({{"F1", "600519"},
                                {"F1", "000858"},
                                {"F2", "600519"},
                                {"F3", "000858"},
                                {"F4", "600519"},
                                {"F2", "600519"}});
    struct Case {
        int currentRow;
        Codes target;
        int removed;
        Codes left;
    };
    // Row 0 holds 600519, which F1, F2 and F4 hold. From F4, F3, F2, F1, F2 that removes F4, the
    // first F2 and F1, leaving F3, F2. A case with no current row returns -1 rather than 0.
    const Case cases[] = {
        // F1, F2, F4 hold 600519; F2 twice, which removes one row only.
        {0, {"F4", "F3", "F2", "F1", "F2"}, 3, {"F3", "F2"}},
        // Funds the target does not hold are skipped.
        {1, {"F9", "F3"}, 1, {"F9"}},
        {1, {"F9"}, 0, {"F9"}},
        // Without a current row nothing happens.
        {-1, {"F1", "F2"}, -1, {"F1", "F2"}},
    };
    for (const Case& c : cases) {
        held.setCurrentRow(c.currentRow);
        FundList target = ListOf(c.target);
        EXPECT_EQ(DropStockHolders(held, target), c.removed);
        EXPECT_EQ(CodesOf(target), c.left);
    }
}

TEST(ListActionsTest, ClearWithoutDataKeepsRowsWithProfileColumn) {
    FundList list = ListOf({"A", "B", "C", "D"});
    // Any text in the profile column keeps a row, even "0". Text in the next column does not
    // count, so row 2 is cleared along with row 0.
    list.setCell(1, kProfileDataColumn, "3");
    list.setCell(3, kProfileDataColumn, "0");
    list.setCell(2, kProfileDataColumn + 1, "1.2"); // another column does not count
    EXPECT_EQ(ClearRowsWithoutData(list), 2);
    EXPECT_EQ(CodesOf(list), (Codes{"B", "D"}));
    // A second pass finds no row without data and removes nothing.
    EXPECT_EQ(ClearRowsWithoutData(list), 0);
}

TEST(ListActionsTest, FirstCharactersNeverSplitsACharacter) {
    struct Case {
        std::string text;
        int count;
        std::string first;
    };
    // The count is in characters, not bytes: "基金000001" cut to 6 keeps the two Chinese characters
    // and four digits. A count of 0 gives an empty result, and a text shorter than the count comes
    // back whole.
    const Case cases[] = {
        {"000001", 6, "000001"},
        {"000001.OF", 6, "000001"},
        {"0001", 6, "0001"},
        {"基金000001", 6, "基金0000"},
        {"", 6, ""},
        {"abc", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstCharacters(c.text, c.count), c.first) << c.text;
    }
}

TEST(ListActionsTest, RemoveSelectedFromOtherMatchesOnTheFirstSixCharacters) {
    FundList source = ListOf({"000001", "000002xyz", "000009", "000001"});
    // Source codes by row are 000001, 000002xyz, 000009 and 000001. Only the first six characters
    // are compared, so 000002xyz matches 000002 and 000009 matches nothing. Each 000001 removes
    // the first 000001 still present, which leaves 000003 and the last 000001.
    Select(source, {1, 0, 2, 3});
    FundList target = ListOf({"000002", "000001", "000003", "000001", "000001"});
    // 000001 is selected twice: each search sees what the first one left.
    EXPECT_EQ(RemoveSelectedFromOther(source, target), 3);
    EXPECT_EQ(CodesOf(target), (Codes{"000003", "000001"}));
}

TEST(ListActionsTest, SelectRowsWithCodeAddsToTheSelection) {
    // Row 3 is selected beforehand and stays selected. The return value holds only the matching
    // rows, and the last match, row 4, becomes current.
    FundList list = ListOf({"A", "B", "A", "C", "A"});
    list.setSelected(3, true);
    EXPECT_EQ(SelectRowsWithCode(list, "A"), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(list.currentRow(), 4);
    // A code with no rows returns nothing and leaves the current row where it was.
    EXPECT_TRUE(SelectRowsWithCode(list, "Z").empty());
    EXPECT_EQ(list.currentRow(), 4);
}

} // namespace
} // namespace fs
