#pragma once

#include <string>
#include <string_view>

// Numbers between text and double the way JavaScript converts them.
namespace fs {

// Number to text as JavaScript's String(number) gives it: shortest text
// that reads back as the same double, exponent form from 1e21 up and below
// 1e-6 ("1e+21", "1.5e-7"), "NaN", "Infinity", "-Infinity", and "0" for -0.
std::string ScriptNumberText(double value);

// JavaScript's ToNumber of a text: "" and blanks give 0, "0x1f" is 31,
// " 12.5 " is 12.5, "Infinity" is infinite, anything else that is no number
// NaN.
double ScriptTextToNumber(std::string_view text);

} // namespace fs
