/*
 * Reads the five figures of a fund manager block from the block's lines. The lines are joined into
 * one text; the assets and the fund count come from TextBetween on fixed label and unit pairs. The
 * three returns come from Figure, which tries its labels in order and hands the joined text to
 * NumberAfterLabel. When no label occurs, it falls back to a fixed line, counted from 1, passed
 * through DropLastChars. NumberAfterLabel reads only the first occurrence of its label.
 */
#include "fund/profile/ManagerBlock.h"

#include "toolkit/Encoding.h"
#include "toolkit/TextHelpers.h"

#include <string_view>

namespace fs {

namespace {

// Lines count from 1, as the fallback numbers do; 0 or a number past the end gives an empty
// string, so a short block falls back to empty.
std::string LineAt(const std::vector<std::string>& lines, std::size_t number) {
    return number >= 1 && number <= lines.size() ? lines[number - 1] : std::string();
}

// A newline follows every line, the last included, so a label ending one line and its number
// opening the next are parted only by a skippable line break.
std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The figure by its label, else the old line reading.
std::string Figure(std::string_view text, std::initializer_list<std::string_view> labels,
                   const std::string& fallbackLine, int unitChars) {
    // Labels are tried in list order and the first one present wins even when no number follows
    // it: the result is then empty and the fallback line is not read.
    for (const std::string_view label : labels) {
        if (text.find(label) != std::string_view::npos) {
            return NumberAfterLabel(text, label);
        }
    }
    return DropLastChars(fallbackLine, unitChars);
}

} // namespace

std::string NumberAfterLabel(std::string_view text, std::string_view label) {
    const std::size_t at = text.find(label);
    if (at == std::string_view::npos) {
        return {};
    }
    std::string_view rest = text.substr(at + label.size());
    // Blanks, line breaks and colons, the wide "：" and "　" among them.
    while (!rest.empty()) {
        if (rest.starts_with("：") || rest.starts_with("　")) {
            // Both wide marks are three bytes long in UTF-8.
            rest.remove_prefix(3);
        } else if (rest.front() == ':' || rest.front() == ' ' || rest.front() == '\n' ||
                   rest.front() == '\r' || rest.front() == '\t') {
            rest.remove_prefix(1);
        } else {
            break;
        }
    }
    std::size_t end = 0;
    if (end < rest.size() && (rest[end] == '-' || rest[end] == '+')) {
        ++end;
    }
    const std::size_t digitsStart = end;
    bool point = false;
    // Digits and at most one point are taken: "12.5.3" yields "12.5".
    while (end < rest.size() && (IsDigit(rest[end]) || (rest[end] == '.' && !point))) {
        point = point || rest[end] == '.';
        ++end;
    }
    // A bare sign is rejected, and so is a number opening with a point: ".5" and "-.5" give empty.
    if (end == digitsStart || !IsDigit(rest[digitsStart])) {
        return {};
    }
    // The sign stays as written: "任职期间最大回撤：-8.21%" gives "-8.21".
    return std::string(rest.substr(0, end));
}

ManagerFigures ReadManagerFigures(const std::vector<std::string>& lines) {
    const std::string text = JoinedLines(lines);
    ManagerFigures figures;
    figures.assets = TextBetween(text, "现任基金资产规模：", "亿");
    figures.funds = TextBetween(text, "现任基金数量：", "只");
    figures.yearReturn = Figure(text, {"任职年化回报"}, LineAt(lines, 6), 1);
    figures.maxReturn = Figure(text, {"任职期间最大回报", "任职期间最大收益"}, LineAt(lines, 9), 1);
    figures.maxDrawdown = Figure(text, {"任职期间最大回撤"}, LineAt(lines, 12), 2);
    return figures;
}

} // namespace fs
