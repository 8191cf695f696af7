#pragma once

#include <optional>
#include <string_view>

namespace fs::cli {

// A whole number from low to high, written in plain digits (a leading "-"
// allowed); nullopt for anything else.
std::optional<int> ParseIntInRange(std::string_view text, int low, int high);

// A finite decimal number written in plain digits ("0.15", "-2", "1e-3");
// nullopt for anything else.
std::optional<double> ParseDecimal(std::string_view text);

} // namespace fs::cli
