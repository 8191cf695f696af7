/*
 * Strips a JavaScript callback call from around JSON, tolerating surrounding blanks, a UTF-8 byte
 * order mark and a trailing semicolon. Each refusal returns the text as given, untrimmed.
 */
#include "fund/CallbackWrapper.h"

#include "toolkit/TextHelpers.h"

namespace fs {

namespace {

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '.';
}

std::string_view TrimBlanks(std::string_view text) {
    return TrimAny(text, " \t\r\n");
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::string_view UnwrapCallback(std::string_view text) {
    std::string_view rest = TrimBlanks(text);
    if (rest.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        rest = TrimBlanks(rest.substr(kByteOrderMark.size()));
    }
    std::size_t name = 0;
    while (name < rest.size() && IsNameCharacter(rest[name])) {
        ++name;
    }
    // A leading digit means a number, not a function name.
    if (name == 0 || (rest.front() >= '0' && rest.front() <= '9')) {
        return text;
    }
    rest = TrimBlanks(rest.substr(name));
    if (rest.empty() || rest.front() != '(') {
        return text;
    }
    rest.remove_prefix(1);
    // The ';' is dropped before the ')' is looked for, so "g({...});" unwraps to "{...}".
    if (!rest.empty() && rest.back() == ';') {
        rest = TrimBlanks(rest.substr(0, rest.size() - 1));
    }
    // Only the last character is checked, not that the parentheses balance.
    if (rest.empty() || rest.back() != ')') {
        return text;
    }
    rest.remove_suffix(1);
    // The result views the caller's text and is valid only as long as that text.
    return TrimBlanks(rest);
}

} // namespace fs
