#pragma once

#include <optional>
#include <string_view>

namespace fs::cli {

// A whole number from low to high, written in plain digits (a leading "-"
// allowed); nullopt for anything else.
std::optional<int> ParseIntInRange(std::string_view text, int low, int high);

} // namespace fs::cli
