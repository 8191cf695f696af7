#pragma once

#include "toolkit/TextPieces.h" // SplitPieces, which the profile readers use throughout

#include <string>
#include <string_view>
#include <vector>

// How the profile columns turn service texts and computed reals into cells.
namespace fs {

// A manager's tenure as the services write it, "8年又179天" or "200天", as a
// number of days (years count 365 days): "3年又120天" gives "1215". Empty
// text stays empty, so a fund without a manager shows no tenure.
std::string TenureDays(std::string_view text);

// A real rounded to 2 decimal places (halves away from zero) as the shortest
// text that reads back as it: 6.8, -0.35, 12. Empty for a value that is not
// a finite number (a division by zero), never "inf" or "nan".
std::string RoundedText(double value);

// A single-precision real as the shortest text that reads back as the same
// float: 1.25, not 1.250000 or 1.25000011920929.
std::string FloatText(float value);

} // namespace fs
