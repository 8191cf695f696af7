#pragma once

#include "toolkit/ScriptValue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What JavaScript makes of a script value when it needs a number or a text.
namespace fs {

// JavaScript's ToNumber of a value.
double ScriptToNumber(const ScriptValue& value);

// value.toString(): arrays joined by "," (null and undefined elements as
// empty text), objects as "[object Object]". No text for null and
// undefined, which have no toString.
std::optional<std::string> ScriptToString(const ScriptValue& value);

// JSON.stringify(value) without indentation; no text when the value is
// undefined.
std::optional<std::string> ScriptStringify(const ScriptValue& value);

// Length of a text in UTF-16 units, as JavaScript counts it.
std::size_t ScriptTextLength(std::string_view utf8);

// The UTF-16 unit at `index` of a text as a one-character text; half of a
// surrogate pair comes back as U+FFFD. Empty when out of range.
std::string ScriptTextUnitAt(std::string_view utf8, std::size_t index);

} // namespace fs
