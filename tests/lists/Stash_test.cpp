/*
 * Checks how rows are parked in a stash list and brought back into another list. The stash is a
 * FundList whose layout StashLayoutFrom builds from the popularity layout. StashRows copies a
 * list's rows into the stash. RestoreRows copies them out and returns false when the stash is
 * empty. Only columns 0 to 52 survive the round trip, and a restore or a second stash replaces
 * what was there.
 */
#include "lists/Stash.h"

#include "lists/FundListColumns.h"

#include <gtest/gtest.h>

#include <string>

namespace fs {
namespace {

// A 76-column list whose cell (r, c) reads "r:c".
FundList FilledRankingList(int rows) {
    FundList list(RankingListLayout());
    for (int r = 0; r < rows; ++r) {
        const int row = list.insertRow();
        for (int c = 0; c < list.columnCount(); ++c) {
            list.setCell(row, c, std::to_string(r) + ":" + std::to_string(c));
        }
    }
    return list;
}

class StashTest : public ::testing::Test {
protected:
    // Each test gets a fresh, empty stash, so RestoreRows on it with nothing stashed must return
    // false.
    FundList stash{StashLayoutFrom(PopularityListLayout())};
};

TEST_F(StashTest, TheStashLayoutHasPlaceForColumnsZeroToFiftyTwo) {
    ASSERT_EQ(stash.columnCount(), kStashColumnCount);
    for (int c = 0; c < kPopularityListColumnCount; ++c) {
        EXPECT_EQ(stash.column(c).heading, PopularityListLayout()[static_cast<std::size_t>(c)].heading);
    }
    // Column 52 is the last column a round trip keeps, and the test pins its width to 1.
    EXPECT_EQ(stash.column(52).width, 1);
    // A layout that is already wide enough stays as it is.
    EXPECT_EQ(StashLayoutFrom(RankingListLayout()).size(), RankingListLayout().size());
}

TEST_F(StashTest, StashOnOnePageAndRestoreOnTheOtherKeepsColumnsZeroToFiftyTwo) {
    const FundList ranking = FilledRankingList(3);
    StashRows(ranking, stash);
    FundList myQuery(RankingListLayout());
    ASSERT_TRUE(RestoreRows(stash, myQuery));
    ASSERT_EQ(myQuery.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < myQuery.columnCount(); ++c) {
            // For example, row 1 expects "1:52" in column 52 but "" in column 53, because the
            // stash never held columns past 52.
            const std::string expected = c <= 52 ? std::to_string(r) + ":" + std::to_string(c) : "";
            EXPECT_EQ(myQuery.cell(r, c), expected) << r << "," << c;
        }
    }
}

TEST_F(StashTest, ARestoreReplacesTheTargetEntirely) {
    StashRows(FilledRankingList(2), stash);
    FundList target = FilledRankingList(5); // newer and longer than the stash
    // The current row and the selection are set beforehand so the checks below prove that a
    // restore resets them to -1 and to none.
    target.setCurrentRow(4);
    target.setSelected(3, true);
    ASSERT_TRUE(RestoreRows(stash, target));
    EXPECT_EQ(target.rowCount(), 2);
    // Before the restore this cell read "1:75". It is empty now because only columns up to 52 came
    // from the stash.
    EXPECT_EQ(target.cell(1, 75), "");
    EXPECT_EQ(target.currentRow(), -1);
    EXPECT_TRUE(target.selectedRows().empty());
}

TEST_F(StashTest, AStashReplacesTheEarlierOne) {
    StashRows(FilledRankingList(4), stash);
    FundList other = FilledRankingList(1);
    other.setCell(0, 1, "000001");
    StashRows(other, stash);
    ASSERT_EQ(stash.rowCount(), 1);
    EXPECT_EQ(stash.cell(0, 1), "000001");
}

TEST_F(StashTest, RestoringAnEmptyStashLeavesTheTargetAlone) {
    FundList target = FilledRankingList(2);
    // The fixture's stash is still empty here, so the restore is refused and the target keeps both
    // of its rows untouched.
    EXPECT_FALSE(RestoreRows(stash, target));
    EXPECT_EQ(target.rowCount(), 2);
    EXPECT_EQ(target.cell(1, 1), "1:1");
}

} // namespace
} // namespace fs
