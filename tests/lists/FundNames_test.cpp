/*
 * Tests AddNames, which takes a text box of lines led by a fund code and returns those lines with
 * the fund's name from the table appended. It also returns the codes it could not find. The
 * fixture opens a fund table in a temporary data directory and writes three records, the third
 * repeating the first code under another name.
 */
#include "lists/FundNames.h"

#include "fund/FundTable.h"
#include "platform/DataDirectory.h"
#include "platform/TableStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

using Texts = std::vector<std::string>;

class AddNamesTest : public ::testing::Test {
protected:
    AddNamesTest() {
        SetDataDirectoryOverride(dir.path());
        FundTable::Open(store, FundTable::RankedPath());
        // The third record repeats 000038 with another name; the expected text names 000038 after
        // the first record only.
        const std::pair<const char*, const char*> funds[] = {
            {"000038", "华夏大盘"}, {"000250", "南方成长"}, {"000038", "later copy"}};
        for (const auto& [code, name] : funds) {
            store.AppendBlank();
            store.WriteField(FundTable::Code, code);
            store.WriteField(FundTable::Name, name);
        }
    }
    ~AddNamesTest() override { SetDataDirectoryOverride(""); }

    // dir is declared before store, so store is destroyed before the temporary folder.
    test::TempDir dir;
    TableStore store;
};

TEST_F(AddNamesTest, AppendsTheNameOfTheFirstRecordOfEachCode) {
    const struct {
        const char* name;
        const char* box;
        const char* text;
        Texts missing;
    } cases[] = {
        {"codes and entries",
         "000038\r\n000250,500,1.23\r\n",
         "000038,华夏大盘\r\n000250,500,1.23,南方成长\r\n",
         {}},
        {"long line matched on six", "0002509\r\n", "0002509,南方成长\r\n", {}},
        {"no final break", "000250", "000250,南方成长\r\n", {}},
        {"empty lines dropped", "\r\n000250\r\n\r\n", "000250,南方成长\r\n", {}},
        {"unknown codes dropped and named",
         "123456,100,1\r\n000250\r\nabcdef\r\n",
         "000250,南方成长\r\n",
         {"123456", "abcdef"}},
        {"comma lines", ",,,\r\n", "", {""}},
        {"empty box", "", "", {}},
    };
    for (const auto& c : cases) {
        const AddNamesResult result = AddNames(c.box, store);
        EXPECT_EQ(result.text, c.text) << c.name;
        EXPECT_EQ(result.missing, c.missing) << c.name;
    }
}

TEST_F(AddNamesTest, RunningTwiceNamesTheFundTwice) {
    // AddNames does not notice a name already present, so a second pass appends it again.
    const std::string once = AddNames("000250\r\n", store).text;
    EXPECT_EQ(AddNames(once, store).text, "000250,南方成长,南方成长\r\n");
}

TEST_F(AddNamesTest, AnEmptyTableNamesNothing) {
    // With the table cleared, every code is missing and no line is kept.
    store.Clear();
    const AddNamesResult result = AddNames("000250\r\n", store);
    EXPECT_EQ(result.text, "");
    EXPECT_EQ(result.missing, Texts{"000250"});
}

} // namespace
} // namespace fs
