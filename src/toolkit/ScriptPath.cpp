/*
 * Reads member and index chains over a ScriptValue tree one step at a time. EvaluateScriptPath
 * checks the leading name against rootName, turns each .name or [value] into a text key, and hands
 * that key to ScriptMemberOf, which looks it up according to the base's type. A result either
 * points into the tree it was read from or owns a value made on the way, so an Of result stays
 * valid only while that tree lives. QualifyScriptPath runs EvaluateScriptPath to decide whether a
 * caller's path already starts at the root.
 */
#include "toolkit/ScriptPath.h"

#include "toolkit/ScriptLiteralReader.h"
#include "toolkit/ScriptValueText.h"

#include <charconv>
#include <cstdint>

namespace fs {
namespace {

// An array index is the canonical text of a whole number below 2^32 - 1:
// "0", "17", never "01" or "1.0".
bool ArrayIndexOf(std::string_view key, std::size_t& index) {
    // Ten digits is the most an index below 2^32 - 1 can have. A leading zero is allowed only for
    // "0" itself, so "01" is no index.
    if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0')) {
        return false;
    }
    std::uint64_t value = 0;
    const auto result = std::from_chars(key.data(), key.data() + key.size(), value);
    // The whole key must parse and stay below 4294967295. So "4294967294" is an index, while
    // "4294967295" or "1.0" (which stops parsing at the dot) fall back to ordinary keys.
    if (result.ec != std::errc() || result.ptr != key.data() + key.size() || value >= 0xFFFFFFFFull) {
        return false;
    }
    index = static_cast<std::size_t>(value);
    return true;
}

// The property key a bracket's value stands for.
std::string PropertyKeyOf(const ScriptValue& value) {
    // ScriptToString gives no text for undefined and null, so their keys are spelled out here,
    // just as obj[null] reads the member "null".
    if (value.type == ScriptType::Undefined) {
        return "undefined";
    }
    if (value.type == ScriptType::Null) {
        return "null";
    }
    return ScriptToString(value).value_or(std::string());
}

} // namespace

ScriptPathResult ScriptPathResult::Of(const ScriptValue& stored) {
    ScriptPathResult result;
    result.ok_ = true;
    result.stored_ = &stored;
    return result;
}

ScriptPathResult ScriptPathResult::Computed(ScriptValue value) {
    ScriptPathResult result;
    result.ok_ = true;
    result.computed_ = std::move(value);
    return result;
}

ScriptPathResult ScriptMemberOf(const ScriptValue& base, std::string_view key) {
    std::size_t index = 0;
    // Only undefined and null bases are errors. Booleans, numbers and any key that matches nothing
    // give a computed undefined, as a missing property reads in JavaScript.
    switch (base.type) {
    case ScriptType::Undefined:
    case ScriptType::Null:
        return ScriptPathResult::Error();
    case ScriptType::Array:
        if (key == "length") {
            return ScriptPathResult::Computed(ScriptValue::Number(static_cast<double>(base.items.size())));
        }
        if (ArrayIndexOf(key, index) && index < base.items.size()) {
            return ScriptPathResult::Of(base.items[index]);
        }
        break;
    case ScriptType::Object:
        if (const ScriptValue* member = base.Member(key)) {
            return ScriptPathResult::Of(*member);
        }
        break;
    case ScriptType::String:
        if (key == "length") {
            return ScriptPathResult::Computed(
                ScriptValue::Number(static_cast<double>(ScriptTextLength(base.text))));
        }
        // Indexes count UTF-16 units, so for "a" followed by U+1F600 index 1 is in range and comes
        // back from ScriptTextUnitAt as U+FFFD.
        if (ArrayIndexOf(key, index) && index < ScriptTextLength(base.text)) {
            return ScriptPathResult::Computed(ScriptValue::String(ScriptTextUnitAt(base.text, index)));
        }
        break;
    case ScriptType::Boolean:
    case ScriptType::Number:
        break;
    }
    return ScriptPathResult::Computed(ScriptValue::Undefined());
}

ScriptPathResult EvaluateScriptPath(const ScriptValue& root, std::string_view rootName,
                                    std::string_view expression) {
    ScriptLiteralReader reader(expression);
    if (!reader.SkipSpace()) {
        return ScriptPathResult::Error();
    }
    const std::optional<std::string> name = reader.ReadIdentifierName();
    if (!name || *name != rootName) {
        return ScriptPathResult::Error(); // an unknown variable
    }
    // Every Computed value made in ScriptMemberOf is a number, a text or undefined, none of which
    // have items. So each Of result in the chain points into root, never into a value owned by
    // current that is about to be replaced.
    ScriptPathResult current = ScriptPathResult::Of(root);
    while (true) {
        if (!reader.SkipSpace()) {
            return ScriptPathResult::Error();
        }
        if (reader.AtEnd()) {
            return current;
        }
        std::string key;
        if (reader.Consume('.')) {
            if (!reader.SkipSpace()) {
                return ScriptPathResult::Error();
            }
            std::optional<std::string> member = reader.ReadIdentifierName();
            if (!member) {
                return ScriptPathResult::Error();
            }
            key = std::move(*member);
        } else if (reader.Consume('[')) {
            // The bracket's content is read as a value and made a key by PropertyKeyOf, so [1] and
            // ["1"] read the same element.
            const std::optional<ScriptValue> index = reader.ReadExpression();
            if (!index || !reader.SkipSpace() || !reader.Consume(']')) {
                return ScriptPathResult::Error();
            }
            key = PropertyKeyOf(*index);
        } else {
            return ScriptPathResult::Error();
        }
        // An error from a nullish base ends the chain at once. A computed undefined carries on and
        // fails only if a further step follows it.
        ScriptPathResult next = ScriptMemberOf(current.value(), key);
        if (!next.ok()) {
            return next;
        }
        current = std::move(next);
    }
}

std::string QualifyScriptPath(const ScriptValue& root, std::string_view rootName, std::string_view path) {
    // A path that merely starts with the same letters is kept only if it reads a value that is not
    // nullish. With rootName "data", "database" fails the name check and becomes "data.database".
    if (path.substr(0, rootName.size()) == rootName) {
        const ScriptPathResult direct = EvaluateScriptPath(root, rootName, path);
        if (direct.ok() && !direct.value().IsNullish()) {
            return std::string(path);
        }
    }
    std::string qualified(rootName);
    if (!path.empty()) {
        // A leading bracket joins without a dot, so "[0]" becomes rootName followed by "[0]".
        if (path.front() != '[') {
            qualified.push_back('.');
        }
        qualified.append(path);
    }
    return qualified;
}

} // namespace fs
