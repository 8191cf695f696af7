#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The JavaScript values a service answer can hold once it has been read as
// data: the primitives and the array and object literals. A value never
// changes after it has been built, so parts of it can be shared freely.
namespace fs {

enum class ScriptType { Undefined, Null, Boolean, Number, String, Array, Object };

struct ScriptValue {
    ScriptType type = ScriptType::Undefined;
    bool boolean = false;
    double number = 0;
    std::string text;               // a string's UTF-8 text
    std::vector<ScriptValue> items; // array elements (holes are undefined) or member values
    std::vector<std::string> keys;  // member names, in the order they were first written
    std::unique_ptr<std::map<std::string, std::size_t, std::less<>>> keyIndex; // for large objects
    // JSON.stringify and reading back would give the same value: no
    // undefined inside, no NaN, infinity or -0, no U+2400 in any text.
    bool sameAfterJsonRoundTrip = true;

    static ScriptValue Undefined() { return ScriptValue(); }
    static ScriptValue Null();
    static ScriptValue Boolean(bool value);
    static ScriptValue Number(double value);
    static ScriptValue String(std::string value);
    static ScriptValue Array();
    static ScriptValue Object();

    bool IsNullish() const { return type == ScriptType::Undefined || type == ScriptType::Null; }

    // The member of an object, or nullptr.
    const ScriptValue* Member(std::string_view key) const;

    // Array: appends. Object: sets the member, replacing the value of an
    // earlier member of the same name in place, as a literal does.
    void Append(ScriptValue element);
    void SetMember(std::string key, ScriptValue value);
};

// U+2400: texts stored through a script session hold it for each backslash,
// and every read turns it back into one.
inline constexpr std::string_view kScriptBackslashStandIn = "\xE2\x90\x80";

// JavaScript's line terminators (LF, CR, U+2028, U+2029) and its other white
// space (tab, vertical tab, form feed, space, no-break space, BOM and the
// Unicode space separators).
bool IsScriptLineEnd(char32_t c);
bool IsScriptBlank(char32_t c);

} // namespace fs
