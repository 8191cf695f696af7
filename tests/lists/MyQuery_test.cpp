/*
 * Checks the my-query helpers: making code lines to save from the list, merging the list's codes
 * into saved text, filling the list from box text, and moving portfolio codes to the top.
 * MyQueryOf puts a code in column 1 and a net value in column 3 of a ranking-layout list.
 * RecordingAdder supplies the AddFundsAtTop callback: it records each batch of codes it gets and
 * inserts them at the top, so the tests can check what the helpers pass on apart from what lands
 * in the list.
 */
#include "lists/MyQuery.h"

#include "lists/FundListColumns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

using Texts = std::vector<std::string>;

// A my-query list whose rows hold {code, net value}.
FundList MyQueryOf(const std::vector<std::pair<std::string, std::string>>& funds) {
    FundList list(RankingListLayout());
    for (const auto& [code, netValue] : funds) {
        const int row = list.insertRow();
        list.setCell(row, 1, code);
        list.setCell(row, 3, netValue);
    }
    return list;
}

TEST(MyQuery, SavingCodesOnlyWritesAHundredUnitsAtTheNetValue) {
    // Each row becomes "code,100,net value" plus CRLF. An empty net value leaves a trailing comma,
    // and an empty list gives no text at all.
    EXPECT_EQ(MyQueryCodeLines(MyQueryOf({{"000038", "1.2345"}, {"000250", ""}})),
              "000038,100,1.2345\r\n000250,100,\r\n");
    EXPECT_EQ(MyQueryCodeLines(MyQueryOf({})), "");
}

TEST(MyQuery, MergingKeepsTheFiguresAlreadySavedAndDropsRepeats) {
    const struct {
        const char* name;
        const char* file;
        Texts codes;
        const char* merged;
    } cases[] = {
        {"saved entry keeps figures",
         "000038,300,1.5\r\n",
         {"000038", "000250"},
         "000038,300,1.5\r\n000250\r\n"},
        {"no final break in the file", "000038,300,1.5", {"000250"}, "000038,300,1.5\r\n000250\r\n"},
        {"empty file", "", {"000250", "000250"}, "000250\r\n"},
        {"empty list", "000038,300,1.5\r\n", {}, "000038,300,1.5\r\n"},
        {"repeats inside the file too", "000038,1,1\r\n000038,2,2\r\n", {}, "000038,1,1\r\n"},
    };
    for (const auto& c : cases) {
        FundList list(RankingListLayout());
        for (const std::string& code : c.codes) {
            list.setCell(list.insertRow(), 1, code);
        }
        EXPECT_EQ(MergeMyQueryIntoCodes(c.file, list), c.merged) << c.name;
    }
}

// Records the codes it is given and places one row per code.
struct RecordingAdder {
    std::vector<Texts> calls;

    AddFundsAtTop function() {
        // The lambda captures this, so the recorder must outlive the function it returns. Code i
        // goes to row i, so the batch keeps its order at the top, and the count placed is
        // returned.
        return [this](FundList& list, const Texts& codes) {
            calls.push_back(codes);
            for (std::size_t i = 0; i < codes.size(); ++i) {
                list.setCell(list.insertRow(static_cast<int>(i)), 1, codes[i]);
            }
            return static_cast<int>(codes.size());
        };
    }
};

TEST(MyQuery, FillReplacesTheListWithTheBoxLines) {
    FundList list = MyQueryOf({{"old", "1"}, {"older", "2"}});
    RecordingAdder adder;
    FillMyQuery("000038,100,1\r\n\r\n000250\r\n", list, adder.function());
    ASSERT_EQ(adder.calls.size(), 1U);
    // The lines go as they are: the adder takes the code and skips blanks.
    EXPECT_EQ(adder.calls[0], (Texts{"000038,100,1", "", "000250"}));
    EXPECT_EQ(list.rowCount(), 3);
    // The old rows are gone, so only the three inserted lines remain. Row 0 holds the whole line
    // because the recording adder does not parse it.
    EXPECT_EQ(list.cell(0, 1), "000038,100,1");
}

TEST(MyQuery, AnEmptyBoxEmptiesTheList) {
    FundList list = MyQueryOf({{"old", "1"}});
    RecordingAdder adder;
    FillMyQuery("", list, adder.function());
    // The two old rows are removed even though the text holds no codes.
    EXPECT_EQ(list.rowCount(), 0);
}

TEST(MyQuery, PortfolioCodesGoToTheTopAheadOfTheRowsThere) {
    const FundList portfolio = MyQueryOf({{"000001", "1"}, {"000002", "1"}});
    FundList myQuery = MyQueryOf({{"000009", "1"}});
    RecordingAdder adder;
    PortfolioToMyQuery(portfolio, myQuery, adder.function());
    // One call with both portfolio codes in row order; 000009 moves down to row 2 below them.
    EXPECT_EQ(adder.calls, std::vector<Texts>{(Texts{"000001", "000002"})});
    EXPECT_EQ(myQuery.rowCount(), 3);
    EXPECT_EQ(myQuery.cell(2, 1), "000009");
}

} // namespace
} // namespace fs
