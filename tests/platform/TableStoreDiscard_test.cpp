/*
 * Checks TableStore::DiscardChanges and OpenCleared. The fixture opens t.edb, appends records A
 * and B, saves them and keeps the saved bytes. DiscardChanges(path) replaces an open table's
 * unsaved changes with the file's content and returns false, keeping the changes, when the table
 * is not open or the file cannot be read. OpenCleared gives a table emptied in memory without
 * reading or changing the file.
 */
#include "platform/TableStore.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

// A function-local static builds the layout once, so the reference stays valid for every open that
// uses it.
const TableLayout& CodeLayout() {
    static const TableLayout layout({{"代码", FieldType::Text}, {"得分", FieldType::Number}});
    return layout;
}

// Field 1 is the first field of the layout, the code. Reading RecordCount records from the first
// one leaves the current record past the last.
std::vector<std::string> Codes(TableStore& store) {
    std::vector<std::string> codes;
    store.GoFirst();
    for (int i = 0; i < store.RecordCount(); ++i) {
        codes.push_back(store.ReadText(1));
        store.Skip();
    }
    return codes;
}

// A table file holding A and B, open in the store (and current), with the
// changes of each case made in memory only.
class DiscardChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store_.Open(path_, CodeLayout()));
        for (const char* code : {"A", "B"}) {
            ASSERT_TRUE(store_.AppendBlank());
            ASSERT_TRUE(store_.WriteField(1, code));
        }
        ASSERT_TRUE(store_.Flush());
        // The bytes are taken right after the save, so later checks can prove that discarded
        // changes never reached the file.
        saved_ = dir_.read("t.edb");
    }

    test::TempDir dir_;
    std::string path_ = dir_.file("t.edb");
    TableStore store_;
    std::string saved_;
};

TEST_F(DiscardChangesTest, UnsavedChangesGiveWayToTheFile) {
    const struct {
        const char* what;
        void (*change)(TableStore&);
    } cases[] = {
        {"nothing changed", [](TableStore&) {}},
        {"cleared and refilled",
         [](TableStore& store) {
             store.Clear();
             store.AppendBlank();
             store.WriteField(1, "NEW");
         }},
        {"a field rewritten", [](TableStore& store) { store.WriteField(1, "X"); }},
        {"records appended", [](TableStore& store) { store.AppendBlank(); }},
    };
    for (const auto& c : cases) {
        // The cases run one after another on the same store, each starting from the state the
        // previous discard brought back.
        c.change(store_);
        EXPECT_TRUE(store_.DiscardChanges(path_)) << c.what;
        EXPECT_EQ(Codes(store_), (std::vector<std::string>{"A", "B"})) << c.what;
        // Moving past the end and discarding again shows that a discard with nothing changed still
        // succeeds.
        store_.Skip(5);
        EXPECT_TRUE(store_.DiscardChanges(path_)) << c.what;
    }
    // Nothing is left for a save to write.
    EXPECT_TRUE(store_.CloseAll());
    // Closing saves whatever is unsaved, so equal bytes show that each discard left nothing
    // behind.
    EXPECT_TRUE(dir_.read("t.edb") == saved_);
}

TEST_F(DiscardChangesTest, TheFirstRecordBecomesCurrentOfATableThatIsNotCurrent) {
    // Opening other.edb makes it current. Discarding t.edb while other.edb is current must not
    // change which table is current.
    ASSERT_TRUE(store_.Open(dir_.file("other.edb"), CodeLayout()));
    ASSERT_TRUE(store_.MakeCurrent(path_));
    store_.Clear();
    ASSERT_TRUE(store_.MakeCurrent(dir_.file("other.edb")));
    EXPECT_TRUE(store_.DiscardChanges(path_));
    // The other table stays current.
    EXPECT_EQ(store_.RecordCount(), 0);
    ASSERT_TRUE(store_.MakeCurrent(path_));
    // The discarded table comes back positioned at its first record, not at the record it had
    // before.
    EXPECT_EQ(store_.RecordNumber(), 1);
    EXPECT_EQ(store_.ReadText(1), "A");
}

TEST_F(DiscardChangesTest, RefusedForATableNotOpenOrAFileThatCannotBeRead) {
    EXPECT_FALSE(store_.DiscardChanges(dir_.file("missing.edb")));

    store_.Clear();
    // The file is replaced with garbage after the table was cleared, so the discard cannot read it
    // and must keep the empty table.
    dir_.write("t.edb", "not a table file");
    EXPECT_FALSE(store_.DiscardChanges(path_));
    // The changes stay, to be saved as before.
    EXPECT_EQ(store_.RecordCount(), 0);
    EXPECT_TRUE(store_.CloseAll());
    TableStore reread;
    ASSERT_TRUE(reread.Open(path_, CodeLayout()));
    // The kept changes are saved over the garbage, so the file now reads as an empty table.
    EXPECT_EQ(reread.RecordCount(), 0);
}

TEST_F(DiscardChangesTest, OpenClearedEmptiesWithoutReadingAndTheFileComesBackOnDiscard) {
    // Open: current and emptied in memory only.
    ASSERT_TRUE(store_.Open(dir_.file("other.edb"), CodeLayout()));
    // OpenCleared on a table that is already open makes it current and empty, while the file keeps
    // its saved bytes.
    EXPECT_TRUE(store_.OpenCleared(path_, CodeLayout()));
    EXPECT_EQ(store_.RecordCount(), 0);
    EXPECT_TRUE(dir_.read("t.edb") == saved_);
    EXPECT_TRUE(store_.DiscardChanges(path_));
    EXPECT_EQ(Codes(store_), (std::vector<std::string>{"A", "B"}));

    // Not open: the file is left unread until the table is saved.
    ASSERT_TRUE(store_.CloseAll());
    TableStore fresh;
    dir_.write("garbage.edb", "not a table file");
    // The file is neither read nor rewritten, so OpenCleared succeeds even on garbage.
    EXPECT_TRUE(fresh.OpenCleared(dir_.file("garbage.edb"), CodeLayout()));
    EXPECT_EQ(dir_.read("garbage.edb"), "not a table file");
    EXPECT_TRUE(fresh.OpenCleared(path_, CodeLayout()));
    ASSERT_TRUE(fresh.AppendBlank());
    fresh.WriteField(1, "C");
    // The discard reads the file for the first time here and brings back A and B.
    EXPECT_TRUE(fresh.DiscardChanges(path_));
    EXPECT_EQ(Codes(fresh), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(fresh.OpenCleared(path_, CodeLayout()));
    ASSERT_TRUE(fresh.AppendBlank());
    fresh.WriteField(1, "C");
    // Saving a cleared table replaces the file's content, leaving only C.
    ASSERT_TRUE(fresh.Flush());
    TableStore reread;
    ASSERT_TRUE(reread.Open(path_, CodeLayout()));
    EXPECT_EQ(Codes(reread), std::vector<std::string>{"C"});
}

} // namespace
} // namespace fs
