#include "lists/RecordPopularity.h"

#include "lists/CodeLines.h"

namespace fs {

std::vector<std::string> PopularityCodesOfCodeFile(std::string_view codeFileText) {
    std::vector<std::string> codes;
    if (codeFileText.empty() || codeFileText == kLineBreak) {
        return codes;
    }
    for (const std::string_view line : CodeLines(codeFileText)) {
        codes.push_back(CodeOfLine(line));
    }
    return codes;
}

void RecordPopularity(const std::vector<std::string>& codes) {
    // No cloud connection exists yet, so there is nowhere to record to.
    static_cast<void>(codes);
}

} // namespace fs
