/*
 * Builds ScriptValue trees and keeps each node's sameAfterJsonRoundTrip mark current as the tree
 * grows. The factory functions set the mark for primitives, and Append and SetMember combine it
 * with each child's mark at the moment the child is added. A container's mark therefore reflects
 * its children as they were when added. Member and SetMember share one lookup, which switches from
 * a linear scan to keyIndex once an object grows past kLinearLookupLimit members.
 */
#include "toolkit/ScriptValue.h"

#include <cmath>

namespace fs {
namespace {

// Objects up to this size are searched member by member; larger ones get an
// index so a long answer is not read in quadratic time.
constexpr std::size_t kLinearLookupLimit = 16;

bool ContainsStandIn(std::string_view text) {
    return text.find(kScriptBackslashStandIn) != std::string_view::npos;
}

bool IsJsonStableNumber(double value) {
    // NaN and infinities become null in JSON and -0 reads back as 0, so only finite values other
    // than -0 keep the mark.
    return std::isfinite(value) && !(value == 0 && std::signbit(value));
}
} // namespace

bool IsScriptLineEnd(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

bool IsScriptBlank(char32_t c) {
    switch (c) {
    case 0x09:
    case 0x0B:
    case 0x0C:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        // The Unicode space separators U+2000 to U+200A form a range, so they are tested here
        // rather than listed as cases.
        return c >= 0x2000 && c <= 0x200A;
    }
}

ScriptValue ScriptValue::Null() {
    ScriptValue value;
    value.type = ScriptType::Null;
    return value;
}

ScriptValue ScriptValue::Boolean(bool flag) {
    ScriptValue value;
    value.type = ScriptType::Boolean;
    value.boolean = flag;
    return value;
}

ScriptValue ScriptValue::Number(double number) {
    ScriptValue value;
    value.type = ScriptType::Number;
    value.number = number;
    value.sameAfterJsonRoundTrip = IsJsonStableNumber(number);
    return value;
}

ScriptValue ScriptValue::String(std::string text) {
    ScriptValue value;
    value.type = ScriptType::String;
    value.sameAfterJsonRoundTrip = !ContainsStandIn(text);
    value.text = std::move(text);
    return value;
}

ScriptValue ScriptValue::Array() {
    ScriptValue value;
    value.type = ScriptType::Array;
    return value;
}

ScriptValue ScriptValue::Object() {
    ScriptValue value;
    value.type = ScriptType::Object;
    return value;
}

const ScriptValue* ScriptValue::Member(std::string_view key) const {
    if (type != ScriptType::Object) {
        return nullptr;
    }
    // keyIndex, once built, holds every key with its position in items, so the map and the scan
    // give the same answer.
    if (keyIndex) {
        const auto found = keyIndex->find(key);
        return found != keyIndex->end() ? &items[found->second] : nullptr;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) {
            return &items[i];
        }
    }
    return nullptr;
}

void ScriptValue::Append(ScriptValue element) {
    // An undefined element would read back from JSON as null. It therefore clears the array's
    // mark, even though an undefined value carries a true mark of its own.
    sameAfterJsonRoundTrip =
        sameAfterJsonRoundTrip && element.sameAfterJsonRoundTrip && element.type != ScriptType::Undefined;
    items.push_back(std::move(element));
}

void ScriptValue::SetMember(std::string key, ScriptValue value) {
    const auto* existing = Member(key);
    if (existing != nullptr) {
        // Stability was and-ed with the replaced value; recompute so a
        // replaced undefined does not leave a false mark behind.
        items[static_cast<std::size_t>(existing - items.data())] = std::move(value);
        // The recompute starts from true because an object's mark depends only on its members'
        // marks, their types and their keys.
        sameAfterJsonRoundTrip = true;
        for (std::size_t i = 0; i < items.size(); ++i) {
            sameAfterJsonRoundTrip = sameAfterJsonRoundTrip && items[i].sameAfterJsonRoundTrip &&
                                     items[i].type != ScriptType::Undefined && !ContainsStandIn(keys[i]);
        }
        return;
    }
    sameAfterJsonRoundTrip = sameAfterJsonRoundTrip && value.sameAfterJsonRoundTrip &&
                             value.type != ScriptType::Undefined && !ContainsStandIn(key);
    if (keyIndex) {
        // The new member's position is keys.size() before the push below, so the index entry can
        // be written first.
        keyIndex->emplace(key, keys.size());
    } else if (keys.size() + 1 > kLinearLookupLimit) {
        keyIndex = std::make_unique<std::map<std::string, std::size_t, std::less<>>>();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            keyIndex->emplace(keys[i], i);
        }
        keyIndex->emplace(key, keys.size());
    }
    keys.push_back(std::move(key));
    items.push_back(std::move(value));
}

} // namespace fs
