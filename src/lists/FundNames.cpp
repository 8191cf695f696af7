#include "lists/FundNames.h"

#include "fund/FundTable.h"
#include "lists/CodeLines.h"
#include "platform/TableStore.h"

#include <unordered_map>

namespace fs {

namespace {

// The name of each code, from its first record in table order.
std::unordered_map<std::string, std::string> NamesByCode(TableStore& store) {
    std::unordered_map<std::string, std::string> names;
    const auto hold = store.Hold();
    store.GoFirst();
    const int count = store.RecordCount();
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count && store.RecordNumber() > 0; ++i) {
        names.try_emplace(store.ReadText(FundTable::Code), store.ReadText(FundTable::Name));
        store.Skip(1);
    }
    // Readers that take the current record without moving first find the
    // table as it was opened.
    store.GoFirst();
    return names;
}

} // namespace

AddNamesResult AddNames(std::string_view boxText, TableStore& store) {
    AddNamesResult result;
    const std::vector<std::string_view> lines = CodeLines(boxText);
    if (lines.empty()) {
        return result;
    }
    const auto names = NamesByCode(store);
    for (const std::string_view line : lines) {
        const std::string code = CodeOfLine(line);
        if (code.empty()) {
            continue;
        }
        const auto found = names.find(code);
        if (found == names.end()) {
            result.missing.emplace_back(BeforeFirstComma(line));
            continue;
        }
        result.text += line;
        result.text += ',';
        result.text += found->second;
        result.text += kLineBreak;
    }
    return result;
}

} // namespace fs
