/*
 * Reads fund codes from the holdings page and cleans typed code lines. TableBodies cuts the page
 * source into its tbody pieces. HoldingsTableBody then picks the first piece in which
 * TiantianHeldCodes finds a match, and TiantianHeldCodes returns capture group 1 of each match in
 * order. CleanedCodeLines works apart from the page and turns lines of digits into unique
 * six-digit codes.
 */
#include "trading/TiantianHoldings.h"

#include "lists/CodeLines.h"
#include "lists/SafeLinks.h"
#include "toolkit/RegexMatcher.h"
#include "toolkit/TextHelpers.h"

#include <algorithm>
#include <unordered_set>

namespace fs {

namespace {

// Group 1 is the six digits inside the full-width parentheses, e.g. "（000001）" gives "000001".
constexpr std::string_view kHeldCodePattern = "（(\\d{6})）";
constexpr std::string_view kBodyStart = "<tbody";
constexpr std::string_view kBodyEnd = "</tbody>";
constexpr std::size_t kCodeLength = 6;

} // namespace

std::vector<std::string> TiantianHeldCodes(std::string_view tableBodyHtml) {
    RegexMatcher matcher;
    std::vector<std::string> codes;
    if (!matcher.Execute(kHeldCodePattern, tableBodyHtml)) {
        return codes;
    }
    // Matches are numbered from 1 here, and group 1 is the code without the brackets.
    for (int match = 1; match <= matcher.MatchCount(); ++match) {
        codes.push_back(matcher.SubmatchText(match, 1));
    }
    return codes;
}

std::vector<std::string> TableBodies(std::string_view pageSource) {
    std::vector<std::string> bodies;
    std::size_t at = pageSource.find(kBodyStart);
    while (at != std::string_view::npos) {
        // A closing tag is looked for only after this opening tag. When it is missing, `stop` is
        // the page's size, so the next find gives npos and the loop ends.
        const std::size_t end = pageSource.find(kBodyEnd, at);
        const std::size_t stop = end == std::string_view::npos ? pageSource.size() : end + kBodyEnd.size();
        bodies.emplace_back(pageSource.substr(at, stop - at));
        // Searching on from `stop` means an opening tag inside a body already taken is not made
        // into a body of its own.
        at = pageSource.find(kBodyStart, stop);
    }
    return bodies;
}

std::string HoldingsTableBody(const std::vector<std::string>& tableBodies) {
    const auto withCodes = std::find_if(tableBodies.begin(), tableBodies.end(), [](const std::string& body) {
        return !TiantianHeldCodes(body).empty();
    });
    if (withCodes != tableBodies.end()) {
        return *withCodes;
    }
    return tableBodies.empty() ? std::string() : tableBodies.front();
}

std::vector<std::string> CleanedCodeLines(std::string_view boxText) {
    std::vector<std::string> codes;
    std::unordered_set<std::string_view> seenLines;
    std::unordered_set<std::string> seenCodes;
    for (const std::string_view line : CodeLines(boxText)) {
        // Repeats are checked on the raw line before the digit test. "12" and "012" are both kept
        // as lines, both pad to "000012", and seenCodes then drops the second.
        if (!seenLines.insert(line).second || !IsAllDigits(line) || line.size() > kCodeLength) {
            continue;
        }
        // The size is at most six here, so the count of zeros cannot wrap; "123" becomes "000123".
        std::string code = std::string(kCodeLength - line.size(), '0') + std::string(line);
        if (seenCodes.insert(code).second) {
            codes.push_back(std::move(code));
        }
    }
    return codes;
}

} // namespace fs
