#pragma once

#include "toolkit/ScriptValue.h"

#include <memory>
#include <string>
#include <string_view>

// A service answer written as a JavaScript value, held under the variable
// name "da" and read by JavaScript paths. The answer is read as data - it is
// never run - yet every read gives the text a script engine holding the
// same value would give: numbers in JavaScript's own form, objects as
// "[object Object]", arrays joined by ",", JSON.stringify text for JSON
// reads, and empty text or 0 where the engine would raise an error.
//
// A path "x.y" or "[0]" is read below the root; a path that begins with the
// letters of the root's name is read as written only when that already gives
// a value, so "data[0]" still means da.data[0].
//
// Values are never changed once parsed, so copies, items and readers on
// several threads share them safely.
namespace fs {

class ScriptJson {
public:
    // Starts as an empty object, as a fresh session does.
    ScriptJson();

    // Reads the text as the argument of eval(): a literal value, where a
    // string is read once more as the script it contains. With plain the
    // text is assigned as written, without that second reading. True when
    // the result is neither null nor undefined; a text that is no value
    // leaves null behind.
    bool Parse(std::string_view text, bool plain = false);

    // Number of elements of the array at the path; 0 for anything else.
    int CountAt(std::string_view path = "") const;

    // The value's toString(), or with asJson its JSON text; empty where the
    // path reaches nothing, null or undefined (JSON of null is "null").
    std::string TextAt(std::string_view path = "", bool asJson = false) const;

    // Element `index` of the array at the path as an instance of its own,
    // as if its JSON text had been parsed into a new session.
    ScriptJson ItemAt(int index, std::string_view path = "") const;

    // JSON text of the whole value; empty for undefined.
    std::string ToText() const;

private:
    explicit ScriptJson(std::shared_ptr<const ScriptValue> root) : root_(std::move(root)) {}

    std::shared_ptr<const ScriptValue> root_;
};

} // namespace fs
