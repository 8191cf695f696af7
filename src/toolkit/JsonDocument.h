#pragma once

#include "toolkit/JsonType.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

class JsonTree;

enum class JsonParseCode : int {
    Parsed = 0,
    NoText = -2,      // no text or empty text
    OutOfMemory = -3, // a node or the frame stack could not be stored
    BadObject = -4,   // bad or missing key, "{" or "[" where no value may start
    Unclosed = -5,    // the text ended inside an open object or array
    BadValue = -6,    // unclosed quote, unknown literal, text before a nested container, member without value
};

struct JsonParseError {
    JsonParseCode code = JsonParseCode::Parsed;
    std::size_t position = 0; // byte offset in the text where parsing stopped
};

struct JsonFormat {
    bool pretty = false; // one member or element per line, indented by four spaces
    // Write quotes, backslashes and control characters as escapes, so the
    // text reads back the same when parsed with unicode escapes decoded.
    bool escapeStrings = false;
};

// The program's JSON tree: a lenient parser for the answers of the fund-data
// services and look-ups by path ("data.data[3].F008", "[0].power.data[2]";
// the rules are in toolkit/JsonPath.h).
//
// The parser accepts what those services actually send: unquoted and
// single-quoted keys and strings, missing commas after a closed container,
// trailing commas. Numbers keep the text they were written with, so "1.50"
// reads back as 1.50. "\uXXXX" escapes stay as written unless asked for, so
// callers unescape them with their own rules; "\n" becomes CR LF.
//
// A document refers to one node of a shared tree. Copying a document, or
// taking the document at a path, shares that node: changes made through one
// are seen through the other. The tree lives as long as any document refers
// to it. Look-ups never fail loudly: a missing node reads as empty text,
// count 0, no type.
class JsonDocument {
public:
    JsonDocument(); // no root
    ~JsonDocument();
    JsonDocument(const JsonDocument&);
    JsonDocument& operator=(const JsonDocument&);
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    // New documents holding one fresh value.
    static JsonDocument Object();
    static JsonDocument Array();
    static JsonDocument Null();
    static JsonDocument Bool(bool value);
    static JsonDocument String(std::string_view value);
    static JsonDocument Double(double value);
    static JsonDocument Integer(std::int64_t value);

    // Empties the root (creating an object root when there is none) and
    // parses UTF-8 text into it; a zero byte ends the text. True when
    // parsed; on failure the root is left empty and `error` says why and
    // where. Documents sharing the root see the new content.
    bool Parse(std::string_view text, bool decodeUnicodeEscapes = false, JsonParseError* error = nullptr);
    // The same, taking over the text's buffer instead of copying it (a
    // downloaded answer of several megabytes).
    bool Parse(std::string&& text, bool decodeUnicodeEscapes = false, JsonParseError* error = nullptr);
    // The same for the part `slice` of `buffer` (an answer's value inside
    // its wrapping): the buffer is taken over, the rest of it ignored.
    bool ParseSlice(std::string&& buffer, std::string_view slice, bool decodeUnicodeEscapes = false,
                    JsonParseError* error = nullptr);
    bool Parse(const char* text, bool decodeUnicodeEscapes = false, JsonParseError* error = nullptr) {
        return Parse(text != nullptr ? std::string_view(text) : std::string_view(), decodeUnicodeEscapes,
                     error);
    }

    // Drops this document's reference to its root.
    void Clear();
    bool HasRoot() const { return tree_ != nullptr; }

    // Members of an object or elements of an array; 0 for anything else.
    int CountAt(std::string_view path) const;
    // A string's characters; for null, numbers and bools their text as
    // written; empty for containers and missing nodes.
    std::string TextAt(std::string_view path) const;
    std::optional<JsonType> TypeAt(std::string_view path) const;
    bool Exists(std::string_view path) const;
    // The member name the node is stored under; empty for elements and for
    // the root of a parsed or copied document.
    std::string KeyAt(std::string_view path) const;
    std::vector<std::string> MemberNamesAt(std::string_view path) const;

    // Readers of many small objects (a fund list's entries) without a path
    // and without copies. Views are valid while the document's tree lives
    // and is not changed.
    // The names of this object's members in order into `names` (emptied
    // first; nothing for anything but an object).
    void MemberNameViews(std::vector<std::string_view>& names) const;
    // As TextAt of the member `name` of this object, or of its child at
    // `position` (an object's member or an array's element).
    std::string_view MemberTextView(std::string_view name) const;
    std::string_view ChildTextView(int position) const;
    // As DocumentAt("[position]").
    JsonDocument ChildAt(int position) const;
    // The node written as JSON text; empty when missing.
    std::string JsonAt(std::string_view path, JsonFormat format = {}) const;

    // A document sharing the node at the path (no root when missing).
    JsonDocument DocumentAt(std::string_view path) const;
    // A document holding its own deep copy of the node at the path.
    JsonDocument CopyAt(std::string_view path) const;

    // Puts a copy of `value`'s root at the path, replacing what is there.
    // Missing members on the way are created, and a null on the way becomes
    // a container: an object before a name, an array before an index (which
    // may then only be the next position).
    // False, and nothing changed, when the path cannot be made or `value`
    // has no root.
    bool SetAt(std::string_view path, const JsonDocument& value);
    // Appends a copy of `value`'s root to the array at the path.
    bool AppendAt(std::string_view path, const JsonDocument& value);
    // Removes the node at the path from its object or array.
    bool RemoveAt(std::string_view path);

private:
    JsonDocument(std::shared_ptr<JsonTree> tree, std::uint32_t node);
    static JsonDocument Scalar(JsonType type, std::string_view text);
    bool ParseText(std::string_view text, std::string* adoptable, bool decodeUnicodeEscapes,
                   JsonParseError* error);
    std::uint32_t Find(std::string_view path) const;
    void EnsureRoot();
    // The node a path leads to, creating missing steps; none when the path
    // cannot be made.
    std::uint32_t Make(std::string_view path);

    std::shared_ptr<JsonTree> tree_;
    std::uint32_t node_;
};

} // namespace fs
