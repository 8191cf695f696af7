#include "app/settings/SettingsFile.h"

#include "platform/IniFile.h"
#include "platform/ServiceAddresses.h"
#include "platform/SettingsPath.h"

#include <array>

namespace fs {

namespace {

constexpr std::string_view kMemory = "记忆配置";
constexpr std::string_view kSetup = "设置";
constexpr std::string_view kChat = "聊天设置";
constexpr std::string_view kWeights = "权重";

constexpr SettingsWindow kFilter = SettingsWindow::Filter;
constexpr SettingsWindow kMain = SettingsWindow::Main;

// The keys 筛选半年 and 筛选成立 are older names of the bounds now shown as
// 基金综合评价 and 经理综合评价; they are still written for files shared with
// older versions, but never read back.
constexpr std::array kRows{
    SettingsRow{kMemory, "筛选振幅评分", kFilter, "编辑框_振幅评分", "", true, false},
    SettingsRow{kMemory, "筛选振幅评分1", kFilter, "编辑框_振幅评分1", "99", true, false},
    SettingsRow{kMemory, "筛选综合评分", kFilter, "编辑框_综合评分", "300", true, false},
    SettingsRow{kMemory, "筛选综合评分1", kFilter, "编辑框_综合评分1", "9999", true, false},
    SettingsRow{kMemory, "筛选日", kFilter, "编辑框_日", "", true, false},
    SettingsRow{kMemory, "筛选日1", kFilter, "编辑框_日1", "99", true, false},
    SettingsRow{kMemory, "筛选周", kFilter, "编辑框_周", "", true, false},
    SettingsRow{kMemory, "筛选周1", kFilter, "编辑框_周1", "999", true, false},
    SettingsRow{kMemory, "筛选月", kFilter, "编辑框_月", "", true, false},
    SettingsRow{kMemory, "筛选月1", kFilter, "编辑框_月1", "999", true, false},
    SettingsRow{kMemory, "筛选季", kFilter, "编辑框_季", "10", true, false},
    SettingsRow{kMemory, "筛选季1", kFilter, "编辑框_季1", "999", true, false},
    SettingsRow{kMemory, "筛选半年", kFilter, "编辑框_基金综合评价", "30", false, false},
    SettingsRow{kMemory, "筛选半年1", kFilter, "编辑框_基金综合评价1", "100", false, false},
    SettingsRow{kMemory, "筛选年", kFilter, "编辑框_年", "25", true, false},
    SettingsRow{kMemory, "筛选年1", kFilter, "编辑框_年1", "9999", true, false},
    SettingsRow{kMemory, "筛选三年", kFilter, "编辑框_三年", "66", true, false},
    SettingsRow{kMemory, "筛选三年1", kFilter, "编辑框_三年1", "9999", true, false},
    SettingsRow{kMemory, "筛选成立", kFilter, "编辑框_经理综合评价", "30", false, false},
    SettingsRow{kMemory, "筛选成立1", kFilter, "编辑框_经理综合评价1", "100", false, false},
    SettingsRow{kMemory, "筛选排位", kFilter, "编辑框_排位", "", true, false},
    SettingsRow{kMemory, "筛选排位1", kFilter, "编辑框_排位1", "100", true, false},
    SettingsRow{kMemory, "筛选任职天数", kFilter, "编辑框_任职天数", "200", true, false},
    SettingsRow{kMemory, "筛选任职天数1", kFilter, "编辑框_任职天数1", "9999", true, false},
    SettingsRow{kMemory, "筛选表现打分", kFilter, "编辑框_表现打分", "-20", true, false},
    SettingsRow{kMemory, "筛选表现打分1", kFilter, "编辑框_表现打分1", "999", true, false},
    SettingsRow{kMemory, "登录账号", kMain, "编辑框_同花顺_账号", "", true, false},
    SettingsRow{kMemory, "登录密码", kMain, "编辑框_同花顺_密码", "", true, true},
    SettingsRow{kSetup, "得分排序数量", kMain, "编辑框_得分排序数量", "1000", true, false},
    SettingsRow{kSetup, "最高下载基金数量", kMain, "编辑框_基金数量", "99999", true, false},
    SettingsRow{kChat, "昵称", kMain, "编辑框_首页_昵称", "财务自由的咸鱼", true, false},
    // The daily ranking archive: funds kept per day and days kept.
    SettingsRow{kSetup, "每日榜存档数量", kMain, "编辑框_每日榜存档数量", "1000", true, false},
    SettingsRow{kSetup, "每日榜存档天数", kMain, "编辑框_每日榜存档天数", "365", true, false},
    // The index the holdings estimate lets the unreported stock position follow.
    SettingsRow{kSetup, "估算指数", kMain, "编辑框_估算指数", "sh000300", true, false},
    // 合并份额 on the ranking page: "1" ticked, "0" not.
    SettingsRow{kSetup, "合并份额", kMain, "选择框_合并份额", "0", true, false},
    // The sixteen weights of the 算法 page, score weights first; each key is
    // its box's name.
    SettingsRow{kWeights, "周", kMain, "编辑框_周", "94", true, false},
    SettingsRow{kWeights, "月", kMain, "编辑框_月", "88", true, false},
    SettingsRow{kWeights, "季", kMain, "编辑框_季", "28", true, false},
    SettingsRow{kWeights, "半年", kMain, "编辑框_半年", "12", true, false},
    SettingsRow{kWeights, "年", kMain, "编辑框_年", "1.4", true, false},
    SettingsRow{kWeights, "三年", kMain, "编辑框_三年", "0.4", true, false},
    SettingsRow{kWeights, "成立", kMain, "编辑框_成立", "0.15", true, false},
    SettingsRow{kWeights, "总分大小", kMain, "编辑框_总分大小", "0.15", true, false},
    SettingsRow{kWeights, "周1", kMain, "编辑框_周1", "188", true, false},
    SettingsRow{kWeights, "月1", kMain, "编辑框_月1", "110", true, false},
    SettingsRow{kWeights, "季1", kMain, "编辑框_季1", "28", true, false},
    SettingsRow{kWeights, "半年1", kMain, "编辑框_半年1", "12", true, false},
    SettingsRow{kWeights, "年1", kMain, "编辑框_年1", "1.4", true, false},
    SettingsRow{kWeights, "三年1", kMain, "编辑框_三年1", "0.7", true, false},
    SettingsRow{kWeights, "成立1", kMain, "编辑框_成立1", "0.53", true, false},
    SettingsRow{kWeights, "zf分大小", kMain, "编辑框_zf分大小", "0.05", true, false},
};

static_assert(kRows.size() == 51);
static_assert(kRows[27].secret && kRows[27].key == "登录密码");

} // namespace

std::span<const SettingsRow> SettingsFile::Rows() {
    return kRows;
}

const SettingsRow& SettingsFile::SecretRow() {
    return kRows[27];
}

std::string SettingsFile::Path() {
    return SettingsFilePath();
}

void SettingsFile::Load(SettingsControlAccess& access) {
    Load(Path(), access);
}

void SettingsFile::Load(const std::string& path, SettingsControlAccess& access) {
    const IniFile file = IniFile::Load(path);
    for (const SettingsRow& row : kRows) {
        if (!row.loaded) {
            continue;
        }
        // A key the file lacks (first run, or a file from before the key
        // existed) leaves the box at its form default; a key kept empty
        // empties it, since that is what the user left in the box.
        // The password box's form text is only a mask placeholder, never a
        // password, so it is emptied all the same.
        const std::optional<std::string> value = file.Find(row.section, row.key);
        if (value || row.secret) {
            access.SetControlText(row.window, row.control, value.value_or(std::string()));
        }
    }
}

bool SettingsFile::Save(const SettingsControlAccess& access) {
    return Save(Path(), access);
}

bool SettingsFile::Save(const std::string& path, const SettingsControlAccess& access) {
    IniFile file = IniFile::Load(path);
    for (const SettingsRow& row : kRows) {
        if (row.secret) {
            // Written empty even when the box is missing, so that a password
            // an older version left in clear disappears on the first save.
            file.SetValue(row.section, row.key, "");
            continue;
        }
        if (const std::optional<std::string> text = access.ControlText(row.window, row.control)) {
            file.SetValue(row.section, row.key, *text);
        }
    }
    return file.Save(path);
}

} // namespace fs
