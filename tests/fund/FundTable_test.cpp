/*
 * Checks the fund table schema and how the download and ranked tables are opened, ranked and saved
 * through a TableStore. Each fixture points the data directory at a fresh temporary folder, so
 * both table files start absent and are written there. The last test fills the download table,
 * sorts it by composite into the ranked file and closes everything. It then reads both back
 * through a second store, as a later start would.
 */
#include "fund/FundTable.h"

#include "platform/DataDirectory.h"
#include "platform/TableStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace fs {
namespace {

// The twenty fields are numbered from 1 in the order listed, and the composite field can also be
// found by its name.
TEST(FundTableLayout, FieldsHaveTheirNumbersNamesAndTypes) {
    struct Expected {
        int number;
        const char* name;
        FieldType type;
    };
    constexpr FieldType T = FieldType::Text;
    constexpr FieldType N = FieldType::Number;
    const Expected fields[] = {
        {FundTable::Code, "基金代码", T},
        {FundTable::Name, "基金名称", T},
        {FundTable::NetValue, "净值", N},
        {FundTable::DayChange, "日", N},
        {FundTable::Week, "周", N},
        {FundTable::Month, "月", N},
        {FundTable::Quarter, "季", N},
        {FundTable::HalfYear, "半年", N},
        {FundTable::Year, "一年", N},
        {FundTable::ThreeYears, "三年", N},
        {FundTable::SinceInception, "成立", N},
        {FundTable::Score, "得分", N},
        {FundTable::Amplitude, "振幅", N},
        {FundTable::Composite, "综合得分", N},
        {FundTable::Grade, "zf得分", N},
        {FundTable::NetDate, "净值日期", T},
        {FundTable::BreakMonth, "破月线", N},
        {FundTable::BreakQuarter, "破季线", N},
        {FundTable::BreakHalfYear, "破半年线", N},
        {FundTable::BreakYear, "破年线", N},
    };
    const TableLayout& layout = FundTable::Layout();
    ASSERT_EQ(layout.FieldCount(), FundTable::FieldCount);
    // Stops the loop from running past the list if the layout gains or loses a field.
    ASSERT_EQ(std::size(fields), static_cast<std::size_t>(FundTable::FieldCount));
    for (int i = 0; i < FundTable::FieldCount; ++i) {
        const Expected& e = fields[i];
        EXPECT_EQ(e.number, i + 1) << e.name;
        EXPECT_EQ(layout.Field(e.number).name, e.name);
        EXPECT_EQ(layout.Field(e.number).type, e.type) << e.name;
    }
    EXPECT_EQ(layout.FieldNumber(FundTable::CompositeFieldName), FundTable::Composite);
}

class FundTableTest : public ::testing::Test {
protected:
    // While the fixture lives, every path FundTable builds resolves inside the temporary folder;
    // the destructor clears the override again.
    FundTableTest() { SetDataDirectoryOverride(dir.path()); }
    ~FundTableTest() override { SetDataDirectoryOverride(""); }

    // dir is declared before store, so store is destroyed first while its folder still exists.
    test::TempDir dir;
    TableStore store;
};

TEST_F(FundTableTest, TheTwoFilesLiveInTheDataDirectory) {
    EXPECT_EQ(FundTable::DownloadPath(), dir.file("jijindata.edb"));
    EXPECT_EQ(FundTable::RankedPath(), dir.file("paixudata.edb"));
}

TEST_F(FundTableTest, StartingWithoutFilesGivesEmptyTablesWithTheRankedOneCurrent) {
    // Opening a missing file gives an empty table, and the table opened last becomes current while
    // the first stays open.
    FundTable::Open(store, FundTable::DownloadPath());
    FundTable::Open(store, FundTable::RankedPath());
    EXPECT_EQ(store.CurrentPath(), FundTable::RankedPath());
    EXPECT_EQ(store.RecordCount(), 0);
    EXPECT_EQ(store.ReadText(FundTable::NetDate), "");
    EXPECT_TRUE(store.IsOpen(FundTable::DownloadPath()));
}

TEST_F(FundTableTest, OpeningAnOpenTableOnlyMakesItCurrent) {
    FundTable::Open(store, FundTable::DownloadPath());
    for (const char* code : {"000001", "000002"}) {
        store.AppendBlank();
        store.WriteField(FundTable::Code, code);
    }
    FundTable::Open(store, FundTable::RankedPath());
    // Open also reports success for a table that is already open.
    EXPECT_TRUE(FundTable::Open(store, FundTable::DownloadPath()));
    // Neither reloaded from the file nor moved back to the first record.
    EXPECT_EQ(store.RecordCount(), 2);
    // The record position is still on the last appended record.
    EXPECT_EQ(store.ReadText(FundTable::Code), "000002");
}

TEST_F(FundTableTest, ADownloadRanksByCompositeAndKeepsEveryRecord) {
    struct Fund {
        const char* code;
        double composite;
        double ratio;
    };
    // Written in the order the fund-list service returns them.
    const Fund download[] = {
        {"000001", 12, 0.125}, {"000002", 40, 1.5},   {"000001", 55, -0.333},
        {"000003", 40, 2.0},   {"000004", -7, 0.001},
    };
    // Opening and then closing the ranked table leaves only the download table open before
    // SortInto writes the ranked file.
    FundTable::Open(store, FundTable::RankedPath());
    store.Close(FundTable::RankedPath());
    FundTable::Open(store, FundTable::DownloadPath());
    store.Clear();
    for (const Fund& fund : download) {
        store.AppendBlank();
        store.WriteField(FundTable::Code, fund.code);
        store.WriteField(FundTable::Name, "基金");
        store.WriteField(FundTable::NetDate, "2026-12-11");
        store.WriteField(FundTable::Composite, fund.composite);
        store.WriteField(FundTable::Grade, 32.0);
        store.WriteField(FundTable::BreakYear, fund.ratio);
    }
    // With false the ranked file comes out highest composite first, while the download table stays
    // current and keeps its own order.
    ASSERT_TRUE(store.SortInto(FundTable::RankedPath(), FundTable::CompositeFieldName, false));
    EXPECT_EQ(store.CurrentPath(), FundTable::DownloadPath());
    store.GoFirst();
    ASSERT_TRUE(store.FindNext(FundTable::Code, "000001"));
    // FindNext searches from the first record, so it stops at the earlier of the two 000001
    // records.
    EXPECT_EQ(store.ReadNumber(FundTable::Composite), 12); // the first in table order
    store.CloseAll();

    // The next start reads them back.
    TableStore restarted;
    FundTable::Open(restarted, FundTable::DownloadPath());
    FundTable::Open(restarted, FundTable::RankedPath());
    struct Ranked {
        const char* code;
        const char* composite;
        const char* ratio;
    };
    // Numbers come back as text in their shortest form, so 2.0 reads "2" and 32.0 reads "32".
    const Ranked ranked[] = {
        {"000001", "55", "-0.333"}, {"000002", "40", "1.5"},   {"000003", "40", "2"},
        {"000001", "12", "0.125"},  {"000004", "-7", "0.001"},
    };
    ASSERT_EQ(restarted.RecordCount(), 5);
    for (const Ranked& r : ranked) {
        EXPECT_EQ(restarted.ReadText(FundTable::Code), r.code);
        EXPECT_EQ(restarted.ReadText(FundTable::Composite), r.composite) << r.code;
        EXPECT_EQ(restarted.ReadText(FundTable::BreakYear), r.ratio) << r.code;
        EXPECT_EQ(restarted.ReadText(FundTable::NetDate), "2026-12-11");
        EXPECT_EQ(restarted.ReadText(FundTable::Grade), "32");
        restarted.Skip();
    }
    // Skipping past the last of the five records leaves the record number at 0.
    EXPECT_EQ(restarted.RecordNumber(), 0);
}

} // namespace
} // namespace fs
