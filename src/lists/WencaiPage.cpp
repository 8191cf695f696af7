/*
 * Pulls fund codes out of a result page's HTML source by plain substring search, not by parsing
 * markup. The last "<tbody>" block is cut out and split into "<tr" blocks, and each of those into
 * "<td" blocks, by Blocks. Between then takes the code from each row's second cell. Codes are
 * appended in row order, each followed by kLineBreak.
 */
#include "lists/WencaiPage.h"

#include "lists/CodeLines.h"

#include <vector>

namespace fs {

namespace {

// Every block from `open` to the next `close` after it, markers included.
std::vector<std::string_view> Blocks(std::string_view text, std::string_view open, std::string_view close) {
    std::vector<std::string_view> blocks;
    std::size_t from = 0;
    while (true) {
        const std::size_t start = text.find(open, from);
        if (start == std::string_view::npos) {
            break;
        }
        // The close marker is searched only after the opening one, so the two never overlap. An
        // opening marker with no close after it ends the scan.
        const std::size_t end = text.find(close, start + open.size());
        if (end == std::string_view::npos) {
            break;
        }
        const std::size_t after = end + close.size();
        blocks.push_back(text.substr(start, after - start));
        // The next search starts after this block's close, so blocks never nest: an inner opening
        // marker before the close is kept inside this block.
        from = after;
    }
    return blocks;
}

// Takes the first `left`, then the first `right` after it; the result is empty when either is
// absent.
std::string_view Between(std::string_view text, std::string_view left, std::string_view right) {
    const std::size_t start = text.find(left);
    if (start == std::string_view::npos) {
        return {};
    }
    const std::size_t from = start + left.size();
    const std::size_t end = text.find(right, from);
    if (end == std::string_view::npos) {
        return {};
    }
    return text.substr(from, end - from);
}

} // namespace

std::string WencaiCodeLines(std::string_view pageSource) {
    constexpr std::string_view kBodyOpen = "<tbody>";
    constexpr std::string_view kBodyClose = "</tbody>";
    // The last complete block: the last closing marker and the opening one
    // before it.
    const std::size_t bodyEnd = pageSource.rfind(kBodyClose);
    if (bodyEnd == std::string_view::npos) {
        return {};
    }
    // Searching backwards from the close finds the nearest opening marker at or before it.
    const std::size_t bodyStart = pageSource.rfind(kBodyOpen, bodyEnd);
    if (bodyStart == std::string_view::npos) {
        return {};
    }
    // The length includes the closing marker: with bodyStart 10 and bodyEnd 50, substr(10, 48)
    // covers bytes 10 to 57.
    const std::string_view body = pageSource.substr(bodyStart, bodyEnd + kBodyClose.size() - bodyStart);

    std::string lines;
    for (const std::string_view row : Blocks(body, "<tr", "</tr>")) {
        const std::vector<std::string_view> cells = Blocks(row, "<td", "</td>");
        // A row with fewer than two "<td" cells, such as a header row of <th> cells, gives no
        // code.
        if (cells.size() < 2) {
            continue;
        }
        const std::string_view code = Between(cells[1], "class=\"em\">", ".OF</div>");
        if (code.empty()) {
            continue;
        }
        lines += code;
        lines += kLineBreak;
    }
    return lines;
}

} // namespace fs
