/*
 * Checks SettingsFile's load and save between a GBK-encoded profile file and the edit boxes of the
 * main and filter windows, reached through SettingsControlAccess. FakeWindows holds one box for
 * each row of SettingsFile::Rows, primed with that row's form default, so a case can tell which
 * boxes a load changed. Files are written and read as GBK through Utf8ToGbk and GbkToUtf8 in a
 * temporary directory. The cases cover missing keys, save order, the weight section, round trips,
 * the secret row, foreign lines, skipped boxes and the data directory override.
 */
#include "app/settings/SettingsFile.h"

#include "platform/DataDirectory.h"
#include "platform/IniFile.h"
#include "platform/ServiceAddresses.h"
#include "support/TempDir.h"
#include "toolkit/Encoding.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace fs {
namespace {

// The two windows' edit boxes, each holding its form default until changed.
class FakeWindows : public SettingsControlAccess {
public:
    // Boxes are keyed by window and control, so a control name used in both windows gives two
    // separate boxes.
    FakeWindows() {
        for (const SettingsRow& row : SettingsFile::Rows()) {
            boxes_[{row.window, std::string(row.control)}] = std::string(row.formDefault);
        }
    }

    // An absent box reads as nullopt rather than as empty text.
    std::optional<std::string> ControlText(SettingsWindow window, std::string_view control) const override {
        const auto box = boxes_.find({window, std::string(control)});
        return box == boxes_.end() ? std::nullopt : std::optional(box->second);
    }
    // An unknown box is reported as false and never created.
    bool SetControlText(SettingsWindow window, std::string_view control, const std::string& text) override {
        const auto box = boxes_.find({window, std::string(control)});
        if (box == boxes_.end()) {
            return false;
        }
        box->second = text;
        return true;
    }

    // at() throws for a box that Remove took away or no row defines.
    std::string& Box(SettingsWindow window, const std::string& control) {
        return boxes_.at({window, control});
    }
    void Remove(SettingsWindow window, const std::string& control) { boxes_.erase({window, control}); }

private:
    std::map<std::pair<SettingsWindow, std::string>, std::string> boxes_;
};

constexpr SettingsWindow kFilter = SettingsWindow::Filter;
constexpr SettingsWindow kMain = SettingsWindow::Main;

class SettingsFileTest : public ::testing::Test {
protected:
    std::string Path() const { return dir_.file("peizhi.ini"); }
    std::string FileText() const { return GbkToUtf8(dir_.read("peizhi.ini")); }

    test::TempDir dir_;
    FakeWindows windows_;
};

TEST_F(SettingsFileTest, KeysTheFileLacksKeepTheFormDefaultsAndEmptyKeysEmptyTheBox) {
    struct Case {
        const char* name;
        std::string fileText; // UTF-8; empty: no file at all
    };
    const Case cases[] = {
        {"no file", ""},
        {"only service addresses", "[服务地址]\r\n基金列表=http://127.0.0.1:17070\r\n"},
        {"sections without keys", "[记忆配置]\r\n[设置]\r\n[聊天设置]\r\n"},
    };
    // In each case the file holds no key for any row, so every box must keep its form default.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        if (!c.fileText.empty()) {
            // Empty text means no file is written at all, so a missing file is covered too.
            dir.write("peizhi.ini", Utf8ToGbk(c.fileText));
        }
        FakeWindows windows;
        // The masked box shows a placeholder in the form; it is no password.
        windows.Box(kMain, "编辑框_同花顺_密码") = "*";
        SettingsFile::Load(dir.file("peizhi.ini"), windows);
        for (const SettingsRow& row : SettingsFile::Rows()) {
            SCOPED_TRACE(std::string(row.key));
            EXPECT_EQ(*windows.ControlText(row.window, row.control), row.formDefault);
        }
        // A first ranking lists the default thousand funds, not one.
        EXPECT_EQ(windows.Box(kMain, "编辑框_得分排序数量"), "1000");
    }

    // What the user left empty stays empty; keys the file lacks keep defaults.
    dir_.write("peizhi.ini", Utf8ToGbk("[设置]\r\n得分排序数量=\r\n[记忆配置]\r\n筛选年=12\r\n"));
    SettingsFile::Load(Path(), windows_);
    EXPECT_EQ(windows_.Box(kMain, "编辑框_得分排序数量"), "");
    EXPECT_EQ(windows_.Box(kFilter, "编辑框_年"), "12");
    EXPECT_EQ(windows_.Box(kFilter, "编辑框_三年"), "66");
    EXPECT_EQ(windows_.Box(kMain, "编辑框_首页_昵称"), "财务自由的咸鱼");
}

// Every row's key is written, even when empty, section by section in table order with CRLF
// endings. The password key is written empty while the account text is kept.
TEST_F(SettingsFileTest, SaveWritesAllKeysInTableOrder) {
    windows_.Box(kMain, "编辑框_同花顺_账号") = "user1";
    ASSERT_TRUE(SettingsFile::Save(Path(), windows_));
    EXPECT_EQ(FileText(), "[记忆配置]\r\n"
                          "筛选振幅评分=\r\n"
                          "筛选振幅评分1=99\r\n"
                          "筛选综合评分=300\r\n"
                          "筛选综合评分1=9999\r\n"
                          "筛选日=\r\n"
                          "筛选日1=99\r\n"
                          "筛选周=\r\n"
                          "筛选周1=999\r\n"
                          "筛选月=\r\n"
                          "筛选月1=999\r\n"
                          "筛选季=10\r\n"
                          "筛选季1=999\r\n"
                          "筛选半年=30\r\n"
                          "筛选半年1=100\r\n"
                          "筛选年=25\r\n"
                          "筛选年1=9999\r\n"
                          "筛选三年=66\r\n"
                          "筛选三年1=9999\r\n"
                          "筛选成立=30\r\n"
                          "筛选成立1=100\r\n"
                          "筛选排位=\r\n"
                          "筛选排位1=100\r\n"
                          "筛选任职天数=200\r\n"
                          "筛选任职天数1=9999\r\n"
                          "筛选表现打分=-20\r\n"
                          "筛选表现打分1=999\r\n"
                          "登录账号=user1\r\n"
                          "登录密码=\r\n"
                          "[设置]\r\n"
                          "得分排序数量=1000\r\n"
                          "最高下载基金数量=99999\r\n"
                          "每日榜存档数量=1000\r\n"
                          "每日榜存档天数=365\r\n"
                          "估算指数=sh000300\r\n"
                          "合并份额=0\r\n"
                          "[聊天设置]\r\n"
                          "昵称=财务自由的咸鱼\r\n"
                          "[权重]\r\n"
                          "周=94\r\n"
                          "月=88\r\n"
                          "季=28\r\n"
                          "半年=12\r\n"
                          "年=1.4\r\n"
                          "三年=0.4\r\n"
                          "成立=0.15\r\n"
                          "总分大小=0.15\r\n"
                          "周1=188\r\n"
                          "月1=110\r\n"
                          "季1=28\r\n"
                          "半年1=12\r\n"
                          "年1=1.4\r\n"
                          "三年1=0.7\r\n"
                          "成立1=0.53\r\n"
                          "zf分大小=0.05\r\n");
}

// The 算法 page's weights outlive the session: kept under 权重 by their
// boxes' names, the main window's boxes, not the filter window's of the same
// names; a key the file lacks keeps its box's default.
TEST_F(SettingsFileTest, TheWeightBoxesComeBackFromTheirSection) {
    // Both windows have a box with this name. The main window's box goes under the weight section,
    // and the filter window's box goes under 记忆配置 as a filter key.
    windows_.Box(kMain, "编辑框_周") = "50";
    windows_.Box(kMain, "编辑框_zf分大小") = "0.1";
    windows_.Box(kFilter, "编辑框_周") = "7";
    ASSERT_TRUE(SettingsFile::Save(Path(), windows_));
    EXPECT_EQ(IniFile::ReadValue(Path(), "权重", "周"), "50");
    EXPECT_EQ(IniFile::ReadValue(Path(), "记忆配置", "筛选周"), "7");

    dir_.write("peizhi.ini", Utf8ToGbk("[权重]\r\n周=50\r\n年1=2\r\n"));
    FakeWindows fresh;
    SettingsFile::Load(Path(), fresh);
    EXPECT_EQ(fresh.Box(kMain, "编辑框_周"), "50");
    EXPECT_EQ(fresh.Box(kMain, "编辑框_年1"), "2");
    EXPECT_EQ(fresh.Box(kMain, "编辑框_月"), "88");
    // The weight section's 周 key does not reach the filter box, which keeps its empty default.
    EXPECT_EQ(fresh.Box(kFilter, "编辑框_周"), "");
}

TEST_F(SettingsFileTest, SavedTextsComeBackOnlyIntoLoadedBoxes) {
    windows_.Box(kFilter, "编辑框_年") = "30";
    windows_.Box(kFilter, "编辑框_基金综合评价") = "40";
    windows_.Box(kMain, "编辑框_首页_昵称") = "\"小鱼\"";
    windows_.Box(kMain, "编辑框_得分排序数量") = "3000";
    ASSERT_TRUE(SettingsFile::Save(Path(), windows_));

    FakeWindows fresh;
    SettingsFile::Load(Path(), fresh);
    EXPECT_EQ(fresh.Box(kFilter, "编辑框_年"), "30");
    EXPECT_EQ(fresh.Box(kMain, "编辑框_得分排序数量"), "3000");
    // 基金综合评价 is written but not loaded back, so the box shows its default 30 instead of the saved
    // 40.
    EXPECT_EQ(fresh.Box(kFilter, "编辑框_基金综合评价"), "30"); // written, never read back
    EXPECT_EQ(fresh.Box(kMain, "编辑框_首页_昵称"), "小鱼");    // profile reads drop the quotes
}

TEST_F(SettingsFileTest, PasswordNeverLandsInTheFile) {
    EXPECT_TRUE(SettingsFile::SecretRow().secret);
    EXPECT_EQ(SettingsFile::SecretRow().control, "编辑框_同花顺_密码");

    // An older version left the password in clear: it reaches the box once,
    // so that it can move to the keyring, and the next save removes it.
    dir_.write("peizhi.ini", Utf8ToGbk("[记忆配置]\r\n登录密码=Old-Secret\r\n"));
    SettingsFile::Load(Path(), windows_);
    EXPECT_EQ(windows_.Box(kMain, "编辑框_同花顺_密码"), "Old-Secret");

    windows_.Box(kMain, "编辑框_同花顺_密码") = "New-Secret";
    ASSERT_TRUE(SettingsFile::Save(Path(), windows_));
    const std::string bytes = dir_.read("peizhi.ini");
    // No byte of either password may remain in the file, and the key reads back empty.
    EXPECT_EQ(bytes.find("Secret"), std::string::npos);
    EXPECT_EQ(IniFile::ReadValue(Path(), "记忆配置", "登录密码"), "");
}

TEST_F(SettingsFileTest, SaveLeavesForeignLinesAndServiceAddressesAlone) {
    const std::string before = "; 用户的注释\r\n"
                               "[服务地址]\r\n"
                               "基金列表=http://127.0.0.1:18080\r\n"
                               "[记忆配置]\r\n"
                               "筛选年=1\r\n"
                               "自定义=保留\r\n";
    dir_.write("peizhi.ini", Utf8ToGbk(before));
    windows_.Box(kFilter, "编辑框_年") = "26";
    ASSERT_TRUE(SettingsFile::Save(Path(), windows_));

    const std::string after = FileText();
    // The comment line and the service section keep their place at the top. The filter key is
    // updated in place, and the unknown key that follows it survives.
    EXPECT_TRUE(
        after.starts_with("; 用户的注释\r\n[服务地址]\r\n基金列表=http://127.0.0.1:18080\r\n[记忆配置]\r\n"));
    EXPECT_NE(after.find("筛选年=26\r\n自定义=保留\r\n"), std::string::npos);
    // 53 entries: the 51 keys a full save writes, plus 基金列表 and 自定义.
    EXPECT_EQ(IniFile::ReadAll(Path()).size(), 53u);
    // The service address is still read from this same file after the save.
    EXPECT_EQ(ServiceBaseUrl(service::kFundList, Path()), "http://127.0.0.1:18080");
}

TEST_F(SettingsFileTest, MissingBoxesAreSkipped) {
    dir_.write("peizhi.ini", Utf8ToGbk("[聊天设置]\r\n昵称=老鱼\r\n"));
    windows_.Remove(kMain, "编辑框_首页_昵称");
    windows_.Remove(kMain, "编辑框_同花顺_密码");
    SettingsFile::Load(Path(), windows_);
    ASSERT_TRUE(SettingsFile::Save(Path(), windows_));
    // With no nickname box, load has nowhere to put the file's value and save has nothing to
    // replace it with, so the file's text stays.
    EXPECT_EQ(IniFile::ReadValue(Path(), "聊天设置", "昵称"), "老鱼");
    // 51 is the key count of a full save; removing the two boxes does not reduce the number of
    // entries in the file.
    EXPECT_EQ(IniFile::ReadAll(Path()).size(), 51u);
}

TEST_F(SettingsFileTest, UsesTheDataDirectory) {
    // Redirects the parameterless Path, Save and Load to this temporary directory.
    SetDataDirectoryOverride(dir_.path());
    EXPECT_EQ(SettingsFile::Path(), Path());
    windows_.Box(kMain, "编辑框_基金数量") = "500";
    EXPECT_TRUE(SettingsFile::Save(windows_));
    FakeWindows fresh;
    SettingsFile::Load(fresh);
    // Reset with empty text before the check, so later cases see the normal data directory again.
    SetDataDirectoryOverride("");
    EXPECT_EQ(fresh.Box(kMain, "编辑框_基金数量"), "500");
}

} // namespace
} // namespace fs
