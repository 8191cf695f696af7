// Feeds arbitrary bytes to JsonDocument::Parse and checks what must hold for
// any input: no crash or undefined behaviour, a failed parse leaves an empty
// root, every member is found again by its (escaped) name and position, and
// escaped output reads back as the same document.
//
// Input: one byte of options (bit 0: decode \u escapes), then the text.
#include "toolkit/JsonDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "json_document_fuzz: %s\n", what);
        std::abort();
    }
}

// A member name as a path step: dots, brackets and backslashes escaped.
std::string NameStep(std::string_view name) {
    std::string step;
    for (const char c : name) {
        if (c == '.' || c == '[' || c == ']' || c == '\\') {
            step.push_back('\\');
        }
        step.push_back(c);
    }
    return step;
}

void CheckMembersAreFound(const fs::JsonDocument& document, const std::string& path) {
    const int count = document.CountAt(path);
    const auto names = document.MemberNamesAt(path);
    const bool object = document.TypeAt(path) == fs::JsonType::Object;
    Check(!object || static_cast<int>(names.size()) == count, "member names and count disagree");
    for (int i = 0; i < count && i < 64; ++i) {
        const std::string byPosition = path + "[" + std::to_string(i) + "]";
        Check(document.Exists(byPosition), "a child is missing at its position");
        if (object) {
            const std::string byName = path + (path.empty() ? "" : ".") + NameStep(names[i]);
            Check(document.KeyAt(byPosition) == names[i], "key at a position differs from the member name");
            Check(document.KeyAt(byName) == names[i], "member not found by its name");
            Check(document.JsonAt(byName) == document.JsonAt(byPosition),
                  "name and position give different nodes");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool decodeUnicode = (data[0] & 1) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    fs::JsonDocument document;
    fs::JsonParseError error;
    const bool parsed = document.Parse(text, decodeUnicode, &error);
    Check(parsed == (error.code == fs::JsonParseCode::Parsed), "result and error code disagree");
    Check(error.position <= text.size(), "error position beyond the text");
    if (!parsed) {
        Check(document.CountAt("") == 0, "a failed parse left members behind");
        Check(document.JsonAt("") == "{}" || document.JsonAt("") == "[]",
              "a failed parse left a value behind");
        return 0;
    }

    // The reads the features make, on whatever came out.
    (void)document.TextAt("data.data[0].code");
    (void)document.TextAt("[0].power.data[2]");
    (void)document.CountAt("data.data");
    CheckMembersAreFound(document, "");
    CheckMembersAreFound(document, "[0]");

    const std::string escaped = document.JsonAt("", {.pretty = false, .escapeStrings = true});
    fs::JsonDocument again;
    Check(again.Parse(escaped, true), "escaped output does not parse");
    Check(again.JsonAt("", {.pretty = false, .escapeStrings = true}) == escaped,
          "escaped output reads back differently");
    fs::JsonDocument pretty;
    Check(pretty.Parse(document.JsonAt("", {.pretty = true, .escapeStrings = true}), true),
          "pretty output does not parse");
    Check(pretty.JsonAt("", {.pretty = false, .escapeStrings = true}) == escaped,
          "pretty output reads back differently");

    // Edits through a shared sub-document, then a deep copy, must agree.
    fs::JsonDocument first = document.DocumentAt("[0]");
    if (document.TypeAt("[0]") == fs::JsonType::Array) {
        Check(first.AppendAt("", document.CopyAt("")), "append to an array failed");
    } else if (document.TypeAt("[0]") == fs::JsonType::Object) {
        first.SetAt("added.member", document); // refused when "added" holds a scalar
    }
    Check(document.CopyAt("").JsonAt("") == document.JsonAt(""), "a deep copy differs");
    if (document.CountAt("") > 1) {
        const std::string second = document.JsonAt("[1]");
        Check(document.RemoveAt("[0]"), "remove failed");
        Check(document.JsonAt("[0]") == second, "remove did not close the gap");
    }
    return 0;
}
