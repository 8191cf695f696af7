/*
 * Parses whole numbers typed on the command line and reads the ranking's row limit from the
 * settings file. RankingLimitFromSettings loads the file at SettingsFilePath, reports an
 * unreadable file on err under the command's name, and otherwise hands the stored text of 得分排序数量
 * in 设置 to RankingLimitOf, or falls back to kDefaultLimit when the key is absent.
 */
#include "cli/RankingLimit.h"

#include "platform/IniFile.h"
#include "platform/SettingsPath.h"
#include "ranking/RankingFill.h"

#include <charconv>
#include <ostream>
#include <string>

namespace fs::cli {

namespace {

constexpr std::string_view kSettingsSection = "设置";
constexpr std::string_view kLimitKey = "得分排序数量";
constexpr std::int64_t kDefaultLimit = 1000;

} // namespace

std::optional<std::int64_t> ParseWholeNumber(std::string_view text) {
    // std::from_chars takes no leading '+', so one is dropped first; a lone "+" then leaves empty
    // text, refused below.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Trailing characters, empty text and values outside int64 all give nullopt.
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> RankingLimitFromSettings(std::ostream& err, std::string_view command) {
    const std::string path = SettingsFilePath();
    const IniFile file = IniFile::Load(path);
    if (!file.IsUsable()) {
        err << "fundscorer-cli " << command << ": cannot read the settings file " << path << "\n";
        return std::nullopt;
    }
    const std::optional<std::string> limit = file.Find(kSettingsSection, kLimitKey);
    return limit ? RankingLimitOf(*limit) : kDefaultLimit;
}

} // namespace fs::cli
