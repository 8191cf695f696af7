/*
 * Converts ScriptValue trees to numbers and texts the way JavaScript's ToNumber, toString and
 * JSON.stringify do, and measures UTF-8 texts in UTF-16 units. ScriptToNumber relies on
 * ScriptToString for arrays and objects, and both use the ScriptNumber conversions for numbers.
 * ScriptStringify hands the tree to AppendJson, which walks it recursively and writes every text
 * through AppendJsonString.
 */
#include "toolkit/ScriptValueText.h"

#include "toolkit/ScriptNumber.h"
#include "toolkit/Utf8Scan.h"

#include <cmath>
#include <limits>

namespace fs {
namespace {

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    // Escaping works byte by byte. Bytes of multi-byte UTF-8 characters are at or above 0x80 and
    // pass through untouched, so the output stays UTF-8.
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out.push_back(kHex[byte >> 4]);
                out.push_back(kHex[byte & 0x0F]);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

// Writes the JSON text of a value that is not undefined.
void AppendJson(std::string& out, const ScriptValue& value) {
    switch (value.type) {
    // Undefined arrives here only as an array element, where JSON.stringify writes null. Undefined
    // object members are skipped below, and ScriptStringify stops an undefined at the top level.
    case ScriptType::Undefined:
    case ScriptType::Null:
        out += "null";
        return;
    case ScriptType::Boolean:
        out += value.boolean ? "true" : "false";
        return;
    case ScriptType::Number:
        // ScriptNumberText already writes -0 as "0", so only NaN and the infinities need null.
        out += std::isfinite(value.number) ? ScriptNumberText(value.number) : "null";
        return;
    case ScriptType::String:
        AppendJsonString(out, value.text);
        return;
    case ScriptType::Array:
        out.push_back('[');
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            if (i > 0) {
                out.push_back(',');
            }
            AppendJson(out, value.items[i]);
        }
        out.push_back(']');
        return;
    case ScriptType::Object: {
        out.push_back('{');
        bool first = true;
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            // Because members can be skipped, first tracks whether any member has been written
            // yet; {a: undefined, b: 1} gives {"b":1}.
            if (value.items[i].type == ScriptType::Undefined) {
                continue;
            }
            if (!first) {
                out.push_back(',');
            }
            first = false;
            AppendJsonString(out, value.keys[i]);
            out.push_back(':');
            AppendJson(out, value.items[i]);
        }
        out.push_back('}');
        return;
    }
    }
}

} // namespace

double ScriptToNumber(const ScriptValue& value) {
    switch (value.type) {
    case ScriptType::Undefined:
        return std::numeric_limits<double>::quiet_NaN();
    case ScriptType::Null:
        return 0;
    case ScriptType::Boolean:
        return value.boolean ? 1 : 0;
    case ScriptType::Number:
        return value.number;
    case ScriptType::String:
        return ScriptTextToNumber(value.text);
    case ScriptType::Array:
    case ScriptType::Object:
        // Arrays and objects go through their text. [] gives "" and so 0, [5] gives 5, [1,2] gives
        // "1,2" and so NaN, and every object gives NaN from "[object Object]".
        return ScriptTextToNumber(ScriptToString(value).value_or(std::string()));
    }
    return 0;
}

std::optional<std::string> ScriptToString(const ScriptValue& value) {
    switch (value.type) {
    case ScriptType::Undefined:
    case ScriptType::Null:
        return std::nullopt;
    case ScriptType::Boolean:
        return std::string(value.boolean ? "true" : "false");
    case ScriptType::Number:
        return ScriptNumberText(value.number);
    case ScriptType::String:
        return value.text;
    case ScriptType::Object:
        return std::string("[object Object]");
    case ScriptType::Array: {
        std::string joined;
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            if (i > 0) {
                joined.push_back(',');
            }
            // Null and undefined elements add nothing, so [1, null, 2] joins to "1,,2". Nested
            // arrays flatten through the recursion, so [[1,2],3] gives "1,2,3".
            if (auto element = ScriptToString(value.items[i])) {
                joined += *element;
            }
        }
        return joined;
    }
    }
    return std::nullopt;
}

std::optional<std::string> ScriptStringify(const ScriptValue& value) {
    if (value.type == ScriptType::Undefined) {
        return std::nullopt;
    }
    std::string out;
    AppendJson(out, value);
    return out;
}

std::size_t ScriptTextLength(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Char c = DecodeUtf8At(utf8, pos);
        pos += c.length;
        // A code point above U+FFFF takes a surrogate pair in UTF-16, so "a" followed by U+1F600
        // counts 3. Every other decoded piece, valid or not, counts 1.
        units += c.valid && c.codePoint > 0xFFFF ? 2 : 1;
    }
    return units;
}

std::string ScriptTextUnitAt(std::string_view utf8, std::size_t index) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Char c = DecodeUtf8At(utf8, pos);
        const std::size_t width = c.valid && c.codePoint > 0xFFFF ? 2 : 1;
        // The index falls inside the current piece's units. For "a" followed by U+1F600, index 0
        // gives "a", and indexes 1 and 2 both land in the pair.
        if (index < units + width) {
            std::string result;
            AppendUtf8(result, width == 2 ? kReplacementCharacter : c.codePoint);
            return result;
        }
        units += width;
        pos += c.length;
    }
    // Reached when index is at or past the count ScriptTextLength gives.
    return std::string();
}

} // namespace fs
