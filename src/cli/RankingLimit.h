#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace fs::cli {

// A whole number as typed on the command line ("+5" allowed); nullopt for
// anything else.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text);

// The ranking's row limit as the settings file keeps it (得分排序数量; 1000
// when it has none). A key that is present but empty is an empty box, which
// lists one fund, as the window would. nullopt, with the reason on `err`
// under the command's name, when the file cannot be read.
std::optional<std::int64_t> RankingLimitFromSettings(std::ostream& err, std::string_view command);

} // namespace fs::cli
