#include "lists/Dedupe.h"

#include "lists/CodeLines.h"

#include <unordered_set>
#include <vector>

namespace fs {

namespace {

constexpr int kCodeColumn = 1;

} // namespace

void DedupeList(FundList& list) {
    // Views into the list's cells stay valid: nothing is changed until the
    // one removal at the end.
    std::unordered_set<std::string_view> seen;
    std::vector<int> repeated;
    for (int row = 0; row < list.rowCount(); ++row) {
        if (!seen.insert(list.cell(row, kCodeColumn)).second) {
            repeated.push_back(row);
        }
    }
    list.removeRows(std::move(repeated));
}

std::string DedupeLines(std::string_view text) {
    // One pass with a set of keys: a box of a million lines must not cost a
    // rejoin per removed line.
    std::unordered_set<std::string_view> seen;
    std::string result;
    result.reserve(text.size());
    bool first = true;
    for (const std::string_view line : CodeLines(text)) {
        if (!seen.insert(BeforeFirstComma(line)).second) {
            continue;
        }
        if (!first) {
            result += kLineBreak;
        }
        result += line;
        first = false;
    }
    if (EndsWithLineBreak(text)) {
        result += kLineBreak;
    }
    return result;
}

std::string CutAndDedupeLines(std::string_view text) {
    std::unordered_set<std::string> seen;
    std::string result;
    for (const std::string_view line : CodeLines(text)) {
        std::string code = CodeOfLine(line);
        if (seen.insert(code).second) {
            result += code;
            result += kLineBreak;
        }
    }
    return result;
}

} // namespace fs
