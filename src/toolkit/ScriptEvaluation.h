#pragma once

#include "toolkit/ScriptValue.h"

#include <optional>
#include <string_view>

// The value a script session ends up with when an answer text is placed into
// its source, worked out by reading the text as literals only.
namespace fs {

// The value of "eval(" + text + ")": an empty text gives undefined, a
// string is run again as a program. Nothing for a script error.
std::optional<ScriptValue> EvaluateEvalCall(std::string_view text);

// The value assigned by "var x = " + text.
std::optional<ScriptValue> EvaluateAssignment(std::string_view text);

// The completion value of a program made of expression statements, empty
// statements, blocks and labels; an empty program gives undefined.
std::optional<ScriptValue> EvaluateProgram(std::string_view program);

} // namespace fs
