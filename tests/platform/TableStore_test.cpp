/*
 * Checks TableStore, which keeps several tables open in memory by file path, with one current
 * table and a current record. Record numbers start at 1, and 0 means no record. Fields are
 * numbered from 1 in layout order. Changes reach disk only when Flush, Close or CloseAll saves
 * them, and a file is an SQLite database with a records table. The tests also cover SortInto, save
 * failures under a file size limit, damaged files moved aside, leftovers of unfinished saves, and
 * reads under Hold while another thread writes.
 */
#include "platform/TableStore.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <limits>
#include <sys/resource.h>
#include <thread>

namespace fs {
namespace {

// These field numbers follow SampleLayout's order, starting at 1.
constexpr int kCode = 1;
constexpr int kName = 2;
constexpr int kValue = 3;
constexpr int kScore = 4;

const TableLayout& SampleLayout() {
    static const TableLayout layout({{"代码", FieldType::Text},
                                     {"名称", FieldType::Text},
                                     {"净值", FieldType::Number},
                                     {"得分", FieldType::Number}});
    return layout;
}

struct Row {
    std::string code;
    std::string name;
    double value;
    double score;
};

// Names are sorted so comparisons do not depend on the order the directory lists them.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Builds files directly through SQLite, so tests can open databases that TableStore did not write.
void RunSql(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class TableStoreTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name = "t.edb") const { return dir.file(name); }

    // Clear drops whatever the file or an already open table held. GoFirst makes record 1 current,
    // or none for an empty table.
    void OpenWith(const std::vector<Row>& rows, const std::string& name = "t.edb") {
        ASSERT_TRUE(store.Open(Path(name), SampleLayout()));
        store.Clear();
        for (const Row& row : rows) {
            store.AppendBlank();
            store.WriteField(kCode, row.code);
            store.WriteField(kName, row.name);
            store.WriteField(kValue, row.value);
            store.WriteField(kScore, row.score);
        }
        store.GoFirst();
    }

    // The codes of the current table in table order; leaves no record current.
    std::vector<std::string> Codes() {
        std::vector<std::string> codes;
        for (store.GoFirst(); store.RecordNumber() != 0; store.Skip()) {
            codes.push_back(store.ReadText(kCode));
        }
        return codes;
    }

    // A second store reads what is on disk, not what this store holds in memory. The loop needs no
    // GoFirst because Open leaves the first record current.
    std::vector<std::string> CodesInFile(const std::string& name) {
        TableStore other;
        EXPECT_TRUE(other.Open(Path(name), SampleLayout()));
        std::vector<std::string> codes;
        for (; other.RecordNumber() != 0; other.Skip()) {
            codes.push_back(other.ReadText(kCode));
        }
        return codes;
    }

    test::TempDir dir;
    TableStore store;
};

// Code 000001 appears twice so FindNext can be shown to find the later copy.
const std::vector<Row> kFour = {{"000001", "华夏成长", 1.25, 10},
                                {"000002", "易方达", 2.5, 30},
                                {"000003", "南方", 0.75, 20},
                                {"000001", "重复代码", 3, 40}};

// Skip clamps: past the end the number is 0 and stays 0, and Skip(-100) from there stops at record
// 1. An append makes the new record current, so with four records it becomes record 5.
TEST_F(TableStoreTest, CurrentRecordFollowsTheMoves) {
    OpenWith(kFour);
    struct Step {
        const char* what;
        std::function<void(TableStore&)> move;
        int recordNumber;
        std::string code;
    };
    const Step steps[] = {
        {"go first", [](TableStore& s) { s.GoFirst(); }, 1, "000001"},
        {"skip one", [](TableStore& s) { s.Skip(); }, 2, "000002"},
        {"skip two", [](TableStore& s) { s.Skip(2); }, 4, "000001"},
        {"skip past the end", [](TableStore& s) { s.Skip(); }, 0, ""},
        {"skip further stays past", [](TableStore& s) { s.Skip(5); }, 0, ""},
        {"back stops at first", [](TableStore& s) { s.Skip(-100); }, 1, "000001"},
        {"append makes it current", [](TableStore& s) { s.AppendBlank(); }, 5, ""},
        {"clear leaves none", [](TableStore& s) { s.Clear(); }, 0, ""},
        {"append into empty", [](TableStore& s) { s.AppendBlank(); }, 1, ""},
    };
    for (const Step& step : steps) {
        step.move(store);
        EXPECT_EQ(store.RecordNumber(), step.recordNumber) << step.what;
        EXPECT_EQ(store.ReadText(kCode), step.code) << step.what;
    }
    EXPECT_EQ(store.RecordCount(), 1);
}

TEST_F(TableStoreTest, ReadsWithoutARecordGiveEmptyValuesAndWritesAreRefused) {
    enum class Situation { NothingOpen, EmptyTable, PastTheEnd, CurrentClosed };
    for (const Situation situation :
         {Situation::NothingOpen, Situation::EmptyTable, Situation::PastTheEnd, Situation::CurrentClosed}) {
        TableStore s;
        const std::string path = Path("s" + std::to_string(static_cast<int>(situation)) + ".edb");
        if (situation != Situation::NothingOpen) {
            ASSERT_TRUE(s.Open(path, SampleLayout()));
        }
        if (situation == Situation::PastTheEnd) {
            s.AppendBlank();
            s.WriteField(kValue, 7.0);
            s.Skip();
        }
        if (situation == Situation::CurrentClosed) {
            s.AppendBlank();
            s.Close(path);
        }
        // When a table is current, its layout types the empty value of a number field as 0.0. With
        // no table current, including after the current one is closed, every field reads as an
        // empty string.
        const int known =
            situation == Situation::NothingOpen || situation == Situation::CurrentClosed ? 0 : 1;
        SCOPED_TRACE(static_cast<int>(situation));
        EXPECT_EQ(s.RecordNumber(), 0);
        EXPECT_EQ(s.ReadText(kCode), "");
        EXPECT_EQ(s.ReadText(kValue), "");
        EXPECT_EQ(s.ReadNumber(kValue), 0.0);
        EXPECT_EQ(s.ReadNumber(kCode), 0.0);
        EXPECT_EQ(s.ReadField(kCode), FieldValue(std::string()));
        EXPECT_EQ(s.ReadField(kValue), known ? FieldValue(0.0) : FieldValue(std::string()));
        EXPECT_FALSE(s.WriteField(kValue, 1.0));
        EXPECT_FALSE(s.WriteField(kCode, "x"));
        EXPECT_FALSE(s.FindNext(kCode, ""));
    }
}

TEST_F(TableStoreTest, FieldsOutsideTheLayoutReadEmptyAndRefuseWrites) {
    OpenWith(kFour);
    // Valid fields are 1 to 4, so 0, negative numbers and 5 or more are outside the layout.
    for (const int field : {0, -1, 5, 100}) {
        EXPECT_EQ(store.ReadText(field), "") << field;
        EXPECT_EQ(store.ReadNumber(field), 0.0) << field;
        EXPECT_EQ(store.ReadField(field), FieldValue(std::string())) << field;
        EXPECT_FALSE(store.WriteField(field, "1")) << field;
        EXPECT_FALSE(store.FindNext(field, "000001")) << field;
        store.GoFirst();
    }
}

TEST_F(TableStoreTest, ValuesAreStoredByTheFieldType) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int field;
        FieldValue written;
        FieldValue read;
        std::string text;
    };
    // A number written to a text field is stored as text ("1.5"). Text written to a number field
    // keeps its leading number ("12.5abc" gives 12.5, "" gives 0). 0.1 + 0.2 keeps its exact
    // double value but shows as "0.3". Infinity stays a number with empty text.
    const Case cases[] = {
        {kCode, std::string("000001"), std::string("000001"), "000001"},
        {kCode, 1.5, std::string("1.5"), "1.5"},
        {kName, std::string("招商中证白酒指数(LOF)A"), std::string("招商中证白酒指数(LOF)A"),
         "招商中证白酒指数(LOF)A"},
        {kValue, 0.1 + 0.2, 0.1 + 0.2, "0.3"},
        {kValue, -12.345, -12.345, "-12.345"},
        {kValue, std::string("12.5abc"), 12.5, "12.5"},
        {kValue, std::string(""), 0.0, "0"},
        {kValue, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), ""},
    };
    ASSERT_TRUE(store.Open(Path(), SampleLayout()));
    for (const Case& c : cases) {
        store.Clear();
        store.AppendBlank();
        ASSERT_TRUE(store.WriteField(c.field, c.written));
        store.Close(Path());
        // Closing saves the record and reopening reads it back, so each check covers storage and
        // not just memory.
        ASSERT_TRUE(store.Open(Path(), SampleLayout())); // through the file
        EXPECT_EQ(store.ReadField(c.field), c.read) << c.text;
        EXPECT_EQ(store.ReadText(c.field), c.text);
    }

    // A number without value: blank, or NaN written.
    store.Clear();
    store.AppendBlank();
    store.AppendBlank();
    store.WriteField(kValue, nan);
    store.Close(Path());
    ASSERT_TRUE(store.Open(Path(), SampleLayout()));
    // Record 1 has every field blank and record 2 has NaN written. Both read back as NaN with
    // empty text, and a blank text field reads "".
    for (int record = 1; record <= 2; ++record, store.Skip()) {
        EXPECT_TRUE(std::isnan(store.ReadNumber(kValue))) << record;
        EXPECT_TRUE(std::isnan(std::get<double>(store.ReadField(kScore)))) << record;
        EXPECT_EQ(store.ReadText(kValue), "") << record;
        EXPECT_EQ(store.ReadText(kCode), "") << record;
    }
}

TEST_F(TableStoreTest, FindNextSearchesFromTheCurrentRecord) {
    OpenWith(kFour);
    struct Case {
        int startAt; // record made current first
        int field;
        std::string text;
        bool found;
        int recordNumber;
    };
    // The search starts at the current record and includes it. It goes forward only, matches the
    // whole text, and leaves record 0 when nothing matches. A number field is matched by its text,
    // so "30" finds score 30.
    const Case cases[] = {
        {1, kCode, "000001", true, 1},                                 // the first of two equal codes
        {2, kCode, "000001", true, 4},                                 // the second, searching on
        {1, kCode, "000003", true, 3}, {1, kCode, "00000", false, 0},  // whole text only
        {1, kCode, "", false, 0},      {4, kCode, "000002", false, 0}, // not looking back
        {1, kName, "南方", true, 3},   {1, kScore, "30", true, 2},     // a number by its text
    };
    for (const Case& c : cases) {
        store.GoFirst();
        // Skipping startAt - 1 from the first record makes record startAt current.
        store.Skip(c.startAt - 1);
        EXPECT_EQ(store.FindNext(c.field, c.text), c.found) << c.text << " from " << c.startAt;
        EXPECT_EQ(store.RecordNumber(), c.recordNumber) << c.text << " from " << c.startAt;
    }
}

TEST_F(TableStoreTest, ChangesReachTheFileOnlyWhenSaved) {
    OpenWith(kFour);
    ASSERT_TRUE(store.Flush());
    store.Clear();
    store.AppendBlank();
    store.WriteField(kCode, "999999");
    // Until saved, a crash would leave the last saved content.
    EXPECT_EQ(CodesInFile("t.edb"), (std::vector<std::string>{"000001", "000002", "000003", "000001"}));
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(CodesInFile("t.edb"), std::vector<std::string>{"999999"});
    store.WriteField(kCode, "888888");
    // Close saves just as Flush does. Afterwards only t.edb remains in the folder.
    EXPECT_TRUE(store.Close(Path()));
    EXPECT_EQ(CodesInFile("t.edb"), std::vector<std::string>{"888888"});
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"t.edb"});
}

TEST_F(TableStoreTest, TablesAreKnownByPathAndOneIsCurrent) {
    OpenWith({{"A1", "a", 1, 1}}, "a.edb");
    OpenWith({{"B1", "b", 2, 2}, {"B2", "b", 2, 2}}, "b.edb");
    store.Skip();
    // The folder "sub" does not exist, so a match here can only come from reading the path text,
    // not from the filesystem.
    EXPECT_TRUE(store.IsOpen(dir.path() + "/./a.edb"));
    EXPECT_TRUE(store.IsOpen(dir.path() + "//sub/../b.edb"));
    EXPECT_FALSE(store.IsOpen(Path("c.edb")));
    // A refused MakeCurrent leaves b.edb current at B2.
    EXPECT_FALSE(store.MakeCurrent(Path("c.edb")));
    EXPECT_EQ(store.ReadText(kCode), "B2");

    EXPECT_TRUE(store.MakeCurrent(Path("a.edb")));
    EXPECT_EQ(store.ReadText(kCode), "A1");
    EXPECT_TRUE(store.MakeCurrent(Path("b.edb"))); // keeps its current record
    EXPECT_EQ(store.ReadText(kCode), "B2");

    // Opening an open table makes it current at its first record and keeps
    // its unsaved records.
    store.MakeCurrent(Path("a.edb"));
    EXPECT_TRUE(store.Open(Path("b.edb"), SampleLayout()));
    EXPECT_EQ(store.RecordNumber(), 1);
    EXPECT_EQ(store.RecordCount(), 2);

    EXPECT_TRUE(store.Close(Path("b.edb")));
    EXPECT_FALSE(store.IsOpen(Path("b.edb")));
    EXPECT_EQ(store.RecordCount(), 0); // no table current after closing it
    EXPECT_TRUE(store.IsOpen(Path("a.edb")));
    EXPECT_TRUE(store.CloseAll());
    EXPECT_FALSE(store.IsOpen(Path("a.edb")));
    EXPECT_EQ(CodesInFile("a.edb"), std::vector<std::string>{"A1"});
    EXPECT_EQ(CodesInFile("b.edb"), (std::vector<std::string>{"B1", "B2"}));
}

// SortInto saves the source, then writes its records sorted by the named field into the target,
// replacing old1 and old2. The sort is stable and puts NaN last in both directions. In descending
// order, c and f (30) come first in table order, then a, d and g (10), then e (-5), then b (NaN).
TEST_F(TableStoreTest, SortIntoOrdersStablyAndReplacesTheTarget) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Row> rows = {{"a", "", 0, 10}, {"b", "", 0, nan}, {"c", "", 0, 30}, {"d", "", 0, 10},
                                   {"e", "", 0, -5}, {"f", "", 0, 30},  {"g", "", 0, 10}};
    struct Case {
        bool ascending;
        std::vector<std::string> codes;
    };
    const Case cases[] = {{false, {"c", "f", "a", "d", "g", "e", "b"}},
                          {true, {"e", "a", "d", "g", "c", "f", "b"}}};
    for (const Case& c : cases) {
        OpenWith({{"old1", "", 0, 0}, {"old2", "", 0, 0}}, "sorted.edb");
        ASSERT_TRUE(store.Close(Path("sorted.edb")));
        OpenWith(rows, "source.edb");
        // Skipping 2 from the first record makes record 3, code c, current. The sort must keep it
        // there.
        store.Skip(2);
        ASSERT_TRUE(store.SortInto(Path("sorted.edb"), "得分", c.ascending));
        EXPECT_EQ(CodesInFile("sorted.edb"), c.codes);
        // The source is saved as it stands and stays current where it was.
        EXPECT_EQ(store.CurrentPath(), Path("source.edb"));
        EXPECT_EQ(store.ReadText(kCode), "c");
        EXPECT_EQ(CodesInFile("source.edb"), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
        store.CloseAll();
    }
    // No temporary or leftover files remain after either sort.
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"sorted.edb", "source.edb"}));
}

TEST_F(TableStoreTest, SortIntoKeepsTableOrderAmongManyEqualKeys) {
    std::vector<Row> rows;
    // Scores are (i*7919) % 13, so each value repeats many times; for example, i = 1 gives 2.
    // Every 25th row has NaN. Zero-padded codes make text order match table order.
    for (int i = 0; i < 1000; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%06d", i);
        rows.push_back(
            {code, "", 0, i % 25 == 0 ? std::numeric_limits<double>::quiet_NaN() : (i * 7919) % 13});
    }
    OpenWith(rows, "source.edb");
    ASSERT_TRUE(store.SortInto(Path("sorted.edb"), "得分", false));
    ASSERT_TRUE(store.Open(Path("sorted.edb"), SampleLayout()));
    ASSERT_EQ(store.RecordCount(), 1000);
    double previousScore = 0;
    std::string previousCode;
    for (; store.RecordNumber() != 0; store.Skip()) {
        const double score = store.ReadNumber(kScore);
        const std::string code = store.ReadText(kCode);
        if (store.RecordNumber() > 1) {
            if (std::isnan(previousScore)) { // no value: last, in table order
                ASSERT_TRUE(std::isnan(score)) << code;
                ASSERT_LT(previousCode, code);
            } else if (!std::isnan(score)) {
                ASSERT_LE(score, previousScore) << code;
                if (score == previousScore) {
                    ASSERT_LT(previousCode, code);
                }
            }
        }
        previousScore = score;
        previousCode = code;
    }
}

TEST_F(TableStoreTest, SortIntoAnOpenTargetRefreshesIt) {
    // sorted.edb is open with an unsaved record, and the sort must replace it in memory too, not
    // only on disk.
    OpenWith({{"old", "", 0, 0}}, "sorted.edb");
    store.Skip();
    OpenWith({{"x", "", 0, 1}, {"y", "", 0, 2}}, "source.edb");
    ASSERT_TRUE(store.SortInto(Path("sorted.edb"), "得分", false));
    EXPECT_EQ(store.CurrentPath(), Path("source.edb"));
    ASSERT_TRUE(store.MakeCurrent(Path("sorted.edb")));
    EXPECT_EQ(store.RecordNumber(), 1);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"y", "x"}));
    store.CloseAll(); // nothing unsaved may overwrite the sort
    EXPECT_EQ(CodesInFile("sorted.edb"), (std::vector<std::string>{"y", "x"}));
}

// The rows are written in batches: whatever the count, the file's record
// numbers run 1..n in table order (sorted order for the sorted file) and
// every value comes back as it was, blanks included.
TEST_F(TableStoreTest, SavedRowsAreNumberedInTableOrderAndReadBackWhole) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The counts fall on, below and above multiples of 64, and include no rows at all.
    for (const int count : {0, 1, 63, 64, 65, 129, 1000}) {
        SCOPED_TRACE(count);
        std::vector<Row> rows;
        for (int i = 0; i < count; ++i) {
            // Every fifth name is blank, every seventh value is NaN, and scores are (i*37) % 101.
            rows.push_back({std::to_string(100000 + i), i % 5 == 0 ? "" : "名称" + std::to_string(i),
                            i % 7 == 0 ? nan : i * 0.25, static_cast<double>((i * 37) % 101)});
        }
        OpenWith(rows, "source.edb");
        ASSERT_TRUE(store.SortInto(Path("sorted.edb"), "得分", false));
        std::vector<Row> sorted = rows;
        // The scores here are whole numbers with no NaN, so a stable sort with > gives the exact
        // descending order SortInto must write.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Row& a, const Row& b) { return a.score > b.score; });
        for (const auto& [name, expected] :
             {std::pair{"source.edb", &rows}, std::pair{"sorted.edb", &sorted}}) {
            SCOPED_TRACE(name);
            sqlite3* db = nullptr;
            // The file is opened read-only through SQLite directly, so the on-disk format is
            // checked without TableStore.
            ASSERT_EQ(sqlite3_open_v2(Path(name).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            sqlite3_stmt* select = nullptr;
            ASSERT_EQ(
                sqlite3_prepare_v2(db,
                                   "SELECT \"记录号\", \"代码\", \"名称\", \"净值\", \"得分\" FROM records"
                                   " ORDER BY rowid",
                                   -1, &select, nullptr),
                SQLITE_OK);
            int number = 0;
            while (sqlite3_step(select) == SQLITE_ROW) {
                ASSERT_LT(number, count);
                const Row& row = (*expected)[static_cast<std::size_t>(number)];
                // 记录号 must run 1, 2, 3 ... in rowid order; ++number makes the expected value
                // 1-based.
                EXPECT_EQ(sqlite3_column_int(select, 0), ++number);
                EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)), row.code);
                EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)), row.name);
                if (std::isnan(row.value)) {
                    // A NaN number is stored as SQL NULL.
                    EXPECT_EQ(sqlite3_column_type(select, 3), SQLITE_NULL);
                } else {
                    EXPECT_EQ(sqlite3_column_double(select, 3), row.value);
                }
                EXPECT_EQ(sqlite3_column_double(select, 4), row.score);
            }
            EXPECT_EQ(number, count);
            sqlite3_finalize(select);
            sqlite3_close(db);
        }
        store.CloseAll();
    }
}

// Makes every file write beyond `bytes` fail, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Here SIGXFSZ is ignored before the limit is lowered, so a write can never trip the limit
        // while the signal still ends the process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(TableStoreTest, FailedSortLeavesTheFilesAsTheyWere) {
    std::vector<Row> many;
    for (int i = 0; i < 3000; ++i) {
        many.push_back(
            {std::to_string(i), "一个相当长的基金名称，占满页面", i * 0.5, static_cast<double>(i % 97)});
    }
    // Four failures, each tried with and without the source already saved: an unknown sort field,
    // a target in a missing folder, a target path that is a folder, and a full disk.
    enum class Failure { UnknownField, MissingFolder, TargetIsAFolder, DiskFull };
    struct Case {
        Failure failure;
        bool sourceSavedFirst; // else the sort has to save it too
    };
    const Case cases[] = {{Failure::UnknownField, false},   {Failure::MissingFolder, false},
                          {Failure::MissingFolder, true},   {Failure::TargetIsAFolder, false},
                          {Failure::TargetIsAFolder, true}, {Failure::DiskFull, false},
                          {Failure::DiskFull, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.failure) << " " << c.sourceSavedFirst);
        test::TempDir scratch;
        OpenWith({{"kept", "", 0, 0}}, "target.edb");
        OpenWith({{"old", "", 0, 0}}, "source.edb");
        // Saving "kept" and "old" gives fixed bytes for both files to compare against after the
        // failed sort.
        store.CloseAll();
        const std::string targetBefore = dir.read("target.edb");
        OpenWith(many, "source.edb");
        if (c.sourceSavedFirst) {
            ASSERT_TRUE(store.Flush());
        }
        const std::string sourceBefore = dir.read("source.edb");

        std::string target = Path("target.edb");
        std::string field = "得分";
        if (c.failure == Failure::UnknownField) {
            field = "综合得分";
        } else if (c.failure == Failure::MissingFolder) {
            target = Path("missing/target.edb");
        } else if (c.failure == Failure::TargetIsAFolder) {
            // The scratch path is an existing directory, so the target cannot be written there.
            target = scratch.path();
        }
        bool sorted = true;
        if (c.failure == Failure::DiskFull) {
            // The limit is only 4096 bytes above the small target file, far less than 3000 rows
            // with long names need, so whichever save comes first fails.
            const FileSizeLimit limit(static_cast<rlim_t>(targetBefore.size()) + 4096);
            sorted = store.SortInto(target, field, false);
        } else {
            sorted = store.SortInto(target, field, false);
        }
        EXPECT_FALSE(sorted);
        EXPECT_EQ(dir.read("target.edb"), targetBefore);
        EXPECT_EQ(dir.read("source.edb"), sourceBefore);
        EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"source.edb", "target.edb"}));
        // A failed sort must not remove or replace the directory it was pointed at.
        EXPECT_TRUE(std::filesystem::is_directory(scratch.path()));
        // The records are still there to be saved.
        EXPECT_EQ(store.RecordCount(), 3000);
        EXPECT_TRUE(store.CloseAll());
        EXPECT_EQ(CodesInFile("source.edb").size(), 3000u);
    }
}

TEST_F(TableStoreTest, FailedSaveKeepsTheChangesForALaterSave) {
    std::vector<Row> many(2000, Row{"000001", "一个相当长的基金名称，占满页面", 1, 1});
    OpenWith({{"kept", "", 0, 0}});
    ASSERT_TRUE(store.Flush());
    const std::string before = dir.read("t.edb");
    OpenWith(many);
    {
        // The limit applies only inside this block. The second Flush runs without it and must
        // write all the changes the failed save kept.
        const FileSizeLimit limit(static_cast<rlim_t>(before.size()) + 4096);
        EXPECT_FALSE(store.Flush());
    }
    // A failed save leaves the old bytes in place.
    EXPECT_EQ(dir.read("t.edb"), before);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(CodesInFile("t.edb").size(), 2000u);
}

TEST_F(TableStoreTest, AFileThatIsNotSuchATableIsMovedAsideAndReplaced) {
    const std::string otherLayout =
        "CREATE TABLE records (\"记录号\" INTEGER PRIMARY KEY, \"代码\" TEXT, \"名称\" TEXT,"
        " \"净值\" REAL); INSERT INTO records VALUES (1, 'a', 'b', 1);";
    const std::string wrongType =
        "CREATE TABLE records (\"记录号\" INTEGER PRIMARY KEY, \"代码\" TEXT, \"名称\" TEXT,"
        " \"净值\" TEXT, \"得分\" REAL);";
    struct Case {
        const char* what;
        std::string bytes; // written as is
        std::string sql;   // or run into a new database
    };
    // Each file is either written as raw bytes or built with SQL. The cases cover garbage, a valid
    // SQLite header over broken pages, a foreign schema, a missing field and a field of the wrong
    // type.
    const Case cases[] = {
        {"garbage", "this is not a table file\n\x01\x02\x03 at all, not even close", ""},
        {"sqlite header, broken pages", std::string("SQLite format 3\0", 16) + std::string(4000, '\x7f'), ""},
        {"another schema", "", "CREATE TABLE fund(x); INSERT INTO fund VALUES (1);"},
        {"a field missing", "", otherLayout},
        {"a field of another type", "", wrongType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir folder;
        const std::string path = folder.file("jijindata.edb");
        if (c.sql.empty()) {
            folder.write("jijindata.edb", c.bytes);
        } else {
            RunSql(path, c.sql.c_str());
        }
        const std::string original = folder.read("jijindata.edb");
        TableStore s;
        // A file that does not match opens as an empty, working table instead of failing.
        EXPECT_TRUE(s.Open(path, SampleLayout()));
        EXPECT_EQ(s.RecordCount(), 0);
        s.AppendBlank(); // a working table
        s.WriteField(kCode, "new");
        EXPECT_TRUE(s.CloseAll());

        const auto files = FilesIn(folder.path());
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0], "jijindata.edb");
        // On saving, the old file is moved aside under the same name with ".damaged-" and a
        // suffix, and its bytes are kept.
        EXPECT_TRUE(files[1].starts_with("jijindata.edb.damaged-")) << files[1];
        // Only the length is compared with a sample name of the expected shape, not the characters
        // after the prefix.
        EXPECT_EQ(files[1].size(), std::string("jijindata.edb.damaged-20261213-140501").size());
        EXPECT_EQ(folder.read(files[1]), original);
        TableStore again;
        EXPECT_TRUE(again.Open(path, SampleLayout()));
        EXPECT_EQ(again.ReadText(kCode), "new");
    }
}

// Missing and empty files both open as empty tables. Close then leaves a file a new store can
// open.
TEST_F(TableStoreTest, AMissingOrEmptyFileBecomesAnEmptyTable) {
    dir.write("empty.edb", "");
    for (const char* name : {"missing.edb", "empty.edb"}) {
        ASSERT_TRUE(store.Open(Path(name), SampleLayout())) << name;
        EXPECT_EQ(store.RecordCount(), 0) << name;
        EXPECT_TRUE(store.Close(Path(name)));
        EXPECT_TRUE(CodesInFile(name).empty()) << name;
    }
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"empty.edb", "missing.edb"}));
    // A path in a missing folder is refused and is not registered as open.
    EXPECT_FALSE(store.Open(Path("no/such/folder.edb"), SampleLayout()));
    EXPECT_FALSE(store.IsOpen(Path("no/such/folder.edb")));
}

TEST_F(TableStoreTest, OpeningRemovesWhatAnUnfinishedSaveLeftBehind) {
    // Opening t.edb removes only names of the form "t.edb.saving-..." that belong to it. Files of
    // other tables, damaged copies and "t.edbx" are kept.
    const std::vector<std::string> before = {"t.edb.saving-999999999-3", "t.edb.saving-1-1",
                                             "other.edb.saving-1-1", "t.edb.damaged-20260101-000000",
                                             "t.edbx.saving-1-1"};
    for (const std::string& name : before) {
        dir.write(name, "partial");
    }
    ASSERT_TRUE(store.Open(Path(), SampleLayout()));
    EXPECT_EQ(FilesIn(dir.path()),
              (std::vector<std::string>{"other.edb.saving-1-1", "t.edb", "t.edb.damaged-20260101-000000",
                                        "t.edbx.saving-1-1"}));
}

TEST_F(TableStoreTest, ConcurrentCallsKeepTheStoreWhole) {
    OpenWith({});
    constexpr int kRecords = 2000;
    // The writer appends and fills records one at a time while the main thread reads.
    std::thread writer([this] {
        for (int i = 0; i < kRecords; ++i) {
            store.AppendBlank();
            store.WriteField(kCode, std::to_string(i));
            store.WriteField(kScore, static_cast<double>(i));
        }
    });
    for (int pass = 0; pass < 300; ++pass) {
        const auto hold = store.Hold(); // a view that does not change during the pass
        // Every record but the last is complete: the writer fills one before
        // appending the next.
        const int complete = std::max(store.RecordCount() - 1, 0);
        store.GoFirst();
        // With a step of 97, each pass checks a sample of records, each holding code and score
        // equal to its number minus one.
        for (int record = 1; record <= complete; record += 97, store.Skip(97)) {
            ASSERT_EQ(store.RecordNumber(), record);
            ASSERT_EQ(store.ReadText(kCode), std::to_string(record - 1));
            ASSERT_EQ(store.ReadNumber(kScore), record - 1);
        }
    }
    writer.join();
    // After the writer finishes, all 2000 records are present and the last one has code "1999".
    EXPECT_EQ(store.RecordCount(), kRecords);
    store.GoFirst();
    store.Skip(kRecords - 1);
    EXPECT_EQ(store.ReadText(kCode), std::to_string(kRecords - 1));
}

} // namespace
} // namespace fs
