/*
 * Checks FindOrAdd and RemoveMineFromRanking. FindOrAdd looks up a typed code in a fund list: it
 * selects the matching row, or has the adder put the fund at the top. RemoveMineFromRanking takes
 * one ranking row off for each of my codes. Lists use the ranking layout, with the code in column
 * 1.
 */
#include "lists/FindByCode.h"
#include "lists/RemoveMine.h"

#include "lists/FundListColumns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

using Texts = std::vector<std::string>;

FundList ListOf(const Texts& codes) {
    FundList list(RankingListLayout());
    for (const std::string& code : codes) {
        list.setCell(list.insertRow(), 1, code);
    }
    return list;
}

Texts CodesOf(const FundList& list) {
    Texts codes;
    for (int row = 0; row < list.rowCount(); ++row) {
        codes.emplace_back(list.cell(row, 1));
    }
    return codes;
}

// Stands in for the fund table: knows the codes in `known` and puts them at
// the top; remembers every call.
class FindOrAddTest : public ::testing::Test {
protected:
    AddFundsAtTop adder() {
        // Inserts each known code at the next row from the top and returns how many it placed.
        return [this](FundList& list, const Texts& codes) {
            calls.push_back(codes);
            int placed = 0;
            for (const std::string& code : codes) {
                if (code == known) {
                    list.setCell(list.insertRow(placed), 1, code);
                    ++placed;
                }
            }
            return placed;
        };
    }

    std::string known = "000099";
    std::vector<Texts> calls;
};

TEST_F(FindOrAddTest, OnlyATextOfDigitsIsLookedUp) {
    // Any text other than ASCII digits returns −1, including full-width digits, spaces and a minus
    // sign. The rows and selection stay as they were, and the adder is not called.
    for (const char* text : {"", "00003a", "abc", " 000038", "000038 ", "０００００１", "-1"}) {
        FundList list = ListOf({"000038", "000001"});
        list.setSelected(1, true);
        EXPECT_EQ(FindOrAdd(list, text, adder()), -1) << text;
        EXPECT_EQ(list.rowCount(), 2) << text;
        EXPECT_EQ(list.selectedRows(), std::vector<int>{1}) << text;
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(FindOrAddTest, AFundInTheListBecomesTheOnlySelectedRow) {
    FundList list = ListOf({"000001", "000038", "000250", "000038"});
    list.setSelected(0, true);
    list.setSelected(2, true);
    // The first matching row wins, and the earlier selection is cleared.
    EXPECT_EQ(FindOrAdd(list, "000038", adder()), 1);
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(list.selectedRows(), std::vector<int>{1});
    EXPECT_EQ(list.rowCount(), 4);
    EXPECT_TRUE(calls.empty());
}

TEST_F(FindOrAddTest, AFundNotInTheListIsAddedAtTheTopAndSelected) {
    FundList list = ListOf({"000001", "000038"});
    list.setSelected(1, true);
    // The adder is called once with just the typed code, and the new row 0 becomes current and the
    // only selection.
    EXPECT_EQ(FindOrAdd(list, "000099", adder()), 0);
    EXPECT_EQ(calls, std::vector<Texts>{{"000099"}});
    EXPECT_EQ(CodesOf(list), (Texts{"000099", "000001", "000038"}));
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(list.selectedRows(), std::vector<int>{0});
}

TEST_F(FindOrAddTest, AnUnknownCodeAddsNothing) {
    FundList list = ListOf({"000001"});
    // When the adder places nothing, 0 still comes back if the list has a row. An empty list gives
    // −1 with no current row.
    EXPECT_EQ(FindOrAdd(list, "123456", adder()), 0);
    EXPECT_EQ(CodesOf(list), Texts{"000001"});

    FundList empty = ListOf({});
    EXPECT_EQ(FindOrAdd(empty, "123456", adder()), -1);
    EXPECT_EQ(empty.currentRow(), -1);
}

TEST(RemoveMineFromRanking, RemovesTheFirstRowOfEachOfMyCodes) {
    const struct {
        const char* name;
        Texts mine;
        Texts ranking;
        Texts left;
    } cases[] = {
        {"plain", {"000002"}, {"000001", "000002", "000003"}, {"000001", "000003"}},
        {"only the first copy", {"000002"}, {"000002", "000001", "000002"}, {"000001", "000002"}},
        {"twice mine, twice gone", {"000002", "000002"}, {"000002", "000001", "000002"}, {"000001"}},
        {"codes cut to six", {"0000021", "000003,100"}, {"000002", "000003"}, {}},
        {"absent codes", {"999999"}, {"000001"}, {"000001"}},
        {"nothing of mine", {}, {"000001"}, {"000001"}},
    };
    for (const auto& c : cases) {
        const FundList mine = ListOf(c.mine);
        FundList ranking = ListOf(c.ranking);
        const int removed = RemoveMineFromRanking(mine, ranking);
        EXPECT_EQ(CodesOf(ranking), c.left) << c.name;
        // The return value is the number of rows removed.
        EXPECT_EQ(removed, static_cast<int>(c.ranking.size() - c.left.size())) << c.name;
    }
}

} // namespace
} // namespace fs
