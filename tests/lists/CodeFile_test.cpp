/*
 * Checks the fund-code file jj.txt in the data directory. WriteCodeFile stores UTF-8 text as GBK
 * and replaces the whole file. ReadCodeFile returns UTF-8 with CR LF line ends, whatever encoding
 * or line ends the file holds. The fixture points the data directory at a fresh temporary folder
 * for each test and clears the override afterwards.
 */
#include "lists/CodeFile.h"

#include "platform/DataDirectory.h"
#include "support/TempDir.h"
#include "toolkit/Encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace fs {
namespace {

class CodeFileTest : public ::testing::Test {
protected:
    // Without the override, the tests would read and write the real data directory.
    CodeFileTest() { SetDataDirectoryOverride(dir.path()); }
    ~CodeFileTest() override { SetDataDirectoryOverride(""); }

    test::TempDir dir;
};

TEST_F(CodeFileTest, LivesInTheDataDirectory) {
    EXPECT_EQ(CodeFilePath(), dir.file("jj.txt"));
}

TEST_F(CodeFileTest, IsWrittenInGbkAndReadBackUnchanged) {
    const std::string text = "000038,100,1,基金\r\n000250,500,1.23\r\n";
    ASSERT_TRUE(WriteCodeFile(text));
    EXPECT_EQ(dir.read("jj.txt"), Utf8ToGbk(text));
    // Chinese text is encoded differently in GBK and UTF-8, so equal bytes here would mean no
    // conversion took place.
    EXPECT_NE(dir.read("jj.txt"), text); // really GBK, not UTF-8
    EXPECT_EQ(ReadCodeFile(), text);
}

TEST_F(CodeFileTest, ReadsTheEncodingsAndLineEndsUsersHand) {
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"GBK", Utf8ToGbk("000038,100,1,华夏\r\n"), "000038,100,1,华夏\r\n"},
        {"UTF-8", "000038,100,1,华夏\r\n", "000038,100,1,华夏\r\n"},
        {"UTF-8 with mark",
         "\xEF\xBB\xBF"
         "000038\r\n000250",
         "000038\r\n000250"},
        {"line feeds only", "000038\n000250\n", "000038\r\n000250\r\n"},
        {"mixed line ends", "000038\r\n000250\n\n", "000038\r\n000250\r\n\r\n"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        dir.write("jj.txt", c.bytes);
        EXPECT_EQ(ReadCodeFile(), c.text) << c.name;
    }
}

TEST_F(CodeFileTest, AMissingFileReadsAsEmpty) {
    EXPECT_EQ(ReadCodeFile(), "");
    // A path through folders that don't exist also reads as empty.
    EXPECT_EQ(ReadCodeFile(dir.file("no/such/folder/jj.txt")), "");
}

TEST_F(CodeFileTest, AWriteReplacesTheWholeFile) {
    ASSERT_TRUE(WriteCodeFile("000001,100,1\r\n000002,100,1\r\n000003,100,1\r\n"));
    ASSERT_TRUE(WriteCodeFile("000009\r\n"));
    EXPECT_EQ(dir.read("jj.txt"), "000009\r\n");
    ASSERT_TRUE(WriteCodeFile(""));
    EXPECT_EQ(dir.read("jj.txt"), "");
}

TEST_F(CodeFileTest, AFailedWriteLeavesNoFileBehind) {
    const std::string path = dir.file("missing-folder/jj.txt");
    // Writing into a missing folder reports failure and leaves nothing for a later read to find.
    EXPECT_FALSE(WriteCodeFile("000001\r\n", path));
    EXPECT_EQ(ReadCodeFile(path), "");
}

TEST_F(CodeFileTest, ABigFileRoundTrips) {
    std::string text;
    // Loops until the text passes 10 MiB; i % 900000 keeps every code at six digits.
    for (int i = 0; text.size() < 10 * 1024 * 1024; ++i) {
        text += std::to_string(100000 + i % 900000) + ",100,1.2345,基金\r\n";
    }
    ASSERT_TRUE(WriteCodeFile(text));
    EXPECT_EQ(ReadCodeFile(), text);
}

} // namespace
} // namespace fs
