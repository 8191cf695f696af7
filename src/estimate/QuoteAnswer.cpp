/*
 * Parses the quote service's answer of v_name="…"; statements into one outcome per asked symbol.
 * Statements splits the decoded text into named values and counts complete statements, and Fields
 * splits a value on '~'. ReadQuote checks that the value repeats the symbol's code and holds
 * strict numbers for price and change. ParseQuoteAnswer ties them together, marking duplicates,
 * unanswered symbols and answers with more statements than distinct asked symbols.
 */
#include "estimate/QuoteAnswer.h"

#include "toolkit/Encoding.h"

#include <cmath>
#include <cstdlib>
#include <set>

namespace fs::estimate {

namespace {

struct Statement {
    std::string name;  // after "v_": "s_sh600519", "pv_none_match"
    std::string value; // between the quotes
};

// Only these four blanks are skipped between statements and trimmed off the end of names.
bool IsSpace(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

// The complete statements of the text; a statement cut before its closing
// quote and semicolon ends the reading. `count` counts every statement begun
// and finished, readable or not.
std::vector<Statement> Statements(std::string_view text, int& count) {
    std::vector<Statement> statements;
    std::size_t pos = 0;
    count = 0;
    while (true) {
        while (pos < text.size() && IsSpace(text[pos])) {
            ++pos;
        }
        if (pos >= text.size()) {
            break;
        }
        const std::size_t equals = text.find('=', pos);
        // The value must open with '"' right after '='; anything else ends the reading and keeps
        // what was read so far.
        if (equals == std::string_view::npos || equals + 1 >= text.size() || text[equals + 1] != '"') {
            break;
        }
        // The value runs to the next '"', so it cannot itself hold a quote character.
        const std::size_t close = text.find('"', equals + 2);
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ';') {
            break;
        }
        // Counted before the name is checked, so statements without the "v_" prefix still count
        // toward the too-many check.
        ++count;
        std::string_view name = text.substr(pos, equals - pos);
        while (!name.empty() && IsSpace(name.back())) {
            name.remove_suffix(1);
        }
        if (name.starts_with("v_")) {
            statements.push_back({std::string(name.substr(2)), std::string(text.substr(equals + 2, close - equals - 2))});
        }
        pos = close + 2;
    }
    return statements;
}

// Empty fields are kept: "a~~b" gives "a", "", "b", and an empty value gives one empty field, so
// indices stay at the service's positions.
std::vector<std::string_view> Fields(std::string_view value) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tilde = value.find('~', start);
        fields.push_back(value.substr(start, tilde == std::string_view::npos ? std::string_view::npos : tilde - start));
        if (tilde == std::string_view::npos) {
            return fields;
        }
        start = tilde + 1;
    }
}

QuoteOutcome ReadQuote(std::string_view symbol, std::string_view value) {
    QuoteOutcome outcome;
    const std::vector<std::string_view> fields = Fields(value);
    double price = 0;
    double percent = 0;
    // For "sh600519" the third field must read "600519"; a value naming another code under this
    // name is refused rather than read.
    if (fields.size() < 6 || fields[2] != symbol.substr(2) || !StrictNumber(fields[3], price) ||
        !StrictNumber(fields[5], percent)) {
        outcome.reason = kQuoteMalformed;
        return outcome;
    }
    // A zero price is reported as suspended, not as a quote.
    if (price == 0) {
        outcome.reason = kQuoteSuspended;
        return outcome;
    }
    outcome.ok = true;
    outcome.quote = {std::string(fields[1]), price, percent};
    return outcome;
}

} // namespace

bool StrictNumber(std::string_view text, double& value) {
    if (text.empty() || text.size() > 32) {
        return false;
    }
    // "-.5" passes (sign, point, one digit); "+", "1e5" and "1.2.3" do not.
    std::size_t k = text.front() == '-' || text.front() == '+' ? 1 : 0;
    bool digit = false;
    bool point = false;
    for (; k < text.size(); ++k) {
        if (text[k] >= '0' && text[k] <= '9') {
            digit = true;
        } else if (text[k] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digit) {
        return false;
    }
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    value = std::strtod(copy.c_str(), nullptr);
    return std::isfinite(value);
}

std::map<std::string, QuoteOutcome> ParseQuoteAnswer(std::string_view answerBytes,
                                                     const std::vector<std::string>& askedSymbols) {
    std::map<std::string, QuoteOutcome> outcomes;
    // Repeated asked symbols collapse here, so the too-many check compares against distinct
    // symbols.
    const std::set<std::string, std::less<>> asked(askedSymbols.begin(), askedSymbols.end());
    int count = 0;
    const std::vector<Statement> statements = Statements(DecodeTextFile(answerBytes), count);
    bool unknownSeen = false;
    std::set<std::string, std::less<>> seen;
    for (const Statement& statement : statements) {
        if (statement.name == "pv_none_match") {
            unknownSeen = true;
            continue;
        }
        // Names other than "s_…" and the no-match marker are skipped.
        if (!statement.name.starts_with("s_")) {
            continue;
        }
        const std::string symbol = statement.name.substr(2);
        if (!asked.contains(symbol)) {
            continue;
        }
        if (!seen.insert(symbol).second) {
            // A second statement for the same symbol overwrites the first reading with the
            // duplicate reason, whatever both said.
            outcomes[symbol] = {false, {}, std::string(kQuoteDuplicate)};
            continue;
        }
        outcomes[symbol] = ReadQuote(symbol, statement.value);
    }
    // Counts every complete statement, the no-match marker and unasked symbols included: two asked
    // symbols and three statements refuse both.
    const bool tooMany = count > static_cast<int>(asked.size());
    for (const std::string& symbol : asked) {
        if (tooMany) {
            outcomes[symbol] = {false, {}, std::string(kQuoteTooMany)};
        } else if (!outcomes.contains(symbol)) {
            // Once any no-match marker appears, every unanswered symbol gets the unknown-code
            // reason, since the marker is not tied to a symbol here.
            outcomes[symbol] = {false, {}, std::string(unknownSeen ? kQuoteUnknownCode : kQuoteMissing)};
        }
    }
    return outcomes;
}

} // namespace fs::estimate
