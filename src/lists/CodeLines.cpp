/*
 * Splits the entries' text on "\r\n" and picks out parts of single entries. CodeLines and
 * BeforeFirstComma give views into their argument, so that text must outlive them.
 */
#include "lists/CodeLines.h"

#include "toolkit/Utf8Scan.h"

#include <algorithm>

namespace fs {

namespace {

// Codes are six digits; whatever follows them on a line is not part of it.
constexpr std::size_t kCodeLength = 6;

} // namespace

std::vector<std::string_view> CodeLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // For "a\r\nb\r\n", start equals the size after b, so the loop ends without an empty last
        // line; "" gives no lines.
        const std::size_t end = text.find(kLineBreak, start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + kLineBreak.size();
    }
    return lines;
}

bool EndsWithLineBreak(std::string_view text) {
    return text.ends_with(kLineBreak);
}

int LineCount(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    // Counts '\n' alone rather than "\r\n", so a bare line feed also ends a line: "a\r\nb" gives 1
    // + 1 = 2.
    const auto feeds = std::count(text.begin(), text.end(), '\n');
    return static_cast<int>(feeds) + (text.back() == '\n' ? 0 : 1);
}

std::string CodeOfLine(std::string_view line) {
    return std::string(FirstCharacters(line, kCodeLength));
}

std::string_view BeforeFirstComma(std::string_view line) {
    return line.substr(0, line.find(','));
}

} // namespace fs
