/*
 * Turns saved code files into popularity codes and passes them to the one recorder installed by
 * SetPopularityRecorder.
 */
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

namespace {

// The recorder lives in a function-local static, so it exists before any caller reaches it.
PopularityRecorder& Recorder() {
    static PopularityRecorder recorder;
    return recorder;
}

} // namespace

void RecordPopularity(const std::vector<std::string>& codes) {
    if (Recorder()) {
        Recorder()(codes);
    }
}

void SetPopularityRecorder(PopularityRecorder recorder) {
    Recorder() = std::move(recorder);
}

} // namespace fs
