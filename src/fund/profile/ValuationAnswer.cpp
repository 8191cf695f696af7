/*
 * Reads three things from a valuation answer: the newest estimate from the answer's tail, the
 * session day between "|" and "~", and whether that day's net value is already published. Dates
 * compare by their eight digits.
 */
#include "fund/profile/ValuationAnswer.h"

#include "fund/profile/ProfileText.h"
#include "toolkit/TextHelpers.h"

namespace fs {

namespace {

constexpr std::size_t kTailBytes = 28;

bool IsSeparator(char c) {
    return c == ',' || c == ';' || c == '~' || c == '|' || c == '\'';
}

std::string DateDigits(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c != '-' && c != '/') {
            return {};
        }
    }
    // Exactly eight digits with "-" and "/" ignored; any other character rejects the date.
    return digits.size() == 8 ? digits : std::string();
}

} // namespace

std::optional<std::string> ValuationEstimateText(std::string_view answer) {
    const std::size_t start = answer.size() > kTailBytes ? answer.size() - kTailBytes : 0;
    const std::vector<std::string> pieces = SplitPieces(answer.substr(start), ",");
    // m counts the pieces before the last two, so pieces[m - 1] is the third from the end.
    const int m = static_cast<int>(pieces.size()) - 2;
    if (m < 1) {
        return std::nullopt;
    }
    // With four or more pieces, a comma inside the window opens the third from the end, so it is
    // whole; so is a window that starts at the answer's start or just after a separator.
    if (m > 1 || start == 0 || IsSeparator(answer[start - 1])) {
        return pieces[static_cast<std::size_t>(m - 1)];
    }
    std::size_t front = start;
    // With exactly three pieces the front one may be cut. The loop walks back to the previous
    // separator and prepends the bytes the window left out: "3.5012" cut to ".5012" regains its
    // "3".
    while (front > 0 && !IsSeparator(answer[front - 1])) {
        --front;
    }
    return std::string(answer.substr(front, start - front)) + pieces.front();
}

std::string ValuationSessionDay(std::string_view answer) {
    return TextBetween(answer, "|", "~");
}

bool ValuationDayPublished(std::string_view answer, std::string_view netDate) {
    const std::string session = DateDigits(ValuationSessionDay(answer));
    const std::string published = DateDigits(netDate);
    // Eight-digit day strings compare in calendar order as text.
    return !session.empty() && !published.empty() && session <= published;
}

} // namespace fs
