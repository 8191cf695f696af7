#include "history/RankingWeights.h"

#include "platform/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace fs {
namespace {

TEST(RankingWeights, TextGoesBothWays) {
    const RankingWeights defaults = DefaultRankingWeights();
    EXPECT_EQ(RankingWeightsText(defaults), "94,88,28,12,1.4,0.4,0.15,0.15,188,110,28,12,1.4,0.7,0.53,0.05");
    EXPECT_EQ(ParseRankingWeights(RankingWeightsText(defaults)), defaults);
    const std::optional<RankingWeights> spaced =
        ParseRankingWeights(" 1, 2,3 ,4,5,6,7,8,9,10,11,12,13,14,15,-16.5");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->score[0], 1);
    EXPECT_EQ(spaced->score[7], 8);
    EXPECT_EQ(spaced->amplitude[0], 9);
    EXPECT_EQ(spaced->amplitude[7], -16.5);
    for (const char* wrong :
         {"", "1,2,3", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17",
          "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,x", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,,16",
          "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16"}) {
        EXPECT_EQ(ParseRankingWeights(wrong), std::nullopt) << wrong;
    }
}

// The weights the command line ranks with are the 算法 boxes as the settings
// file keeps them: a key it lacks keeps its box's default, a text that is no
// number counts 0 as in the box.
TEST(RankingWeights, FromTheSettingsFile) {
    test::TempDir dir;
    const std::string path = dir.file("peizhi.ini");
    EXPECT_EQ(RankingWeightsFromFile(path), DefaultRankingWeights()) << "no file";
    ASSERT_TRUE(IniFile::WriteValue(path, kWeightSettingsSection, "周", "50"));
    ASSERT_TRUE(IniFile::WriteValue(path, kWeightSettingsSection, "zf分大小", "0.1"));
    ASSERT_TRUE(IniFile::WriteValue(path, kWeightSettingsSection, "年1", "abc"));
    ASSERT_TRUE(IniFile::WriteValue(path, "设置", "年", "7")) << "another section's key";
    RankingWeights expected = DefaultRankingWeights();
    expected.score.values[0] = 50;
    expected.amplitude.values[7] = 0.1;
    expected.amplitude.values[4] = 0;
    EXPECT_EQ(RankingWeightsFromFile(path), expected);
}

} // namespace
} // namespace fs
