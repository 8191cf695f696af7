/*
 * Splits a trailing share class mark off a fund name. It drops trailing blanks, then one 份额 or 类
 * suffix, then one capital letter, then the blanks before that letter. If any step fails, it
 * returns the whole name with letter 0.
 */
#include "ranking/ShareClassName.h"

namespace fs {

namespace {

constexpr std::string_view kClassWord = "类";
constexpr std::string_view kShareWord = "份额";

bool IsLatinLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

ShareClassMark SplitShareClassMark(std::string_view name) {
    std::string_view rest = WithoutTrailingBlanks(name);
    // 份额 is tried before 类 and at most one of them is removed, so "某某A类份额" leaves 类 as the last
    // character and yields no mark.
    if (rest.ends_with(kShareWord)) {
        rest.remove_suffix(kShareWord.size());
    } else if (rest.ends_with(kClassWord)) {
        rest.remove_suffix(kClassWord.size());
    }
    if (rest.empty() || rest.back() < 'A' || rest.back() > 'Z') {
        return {name, 0};
    }
    const char letter = rest.back();
    rest = WithoutTrailingBlanks(rest.substr(0, rest.size() - 1));
    // "某某ETF" has the capital F after T, so it gets no mark; a letter alone with nothing before it
    // gets none either.
    if (rest.empty() || IsLatinLetter(rest.back())) {
        return {name, 0};
    }
    return {rest, letter};
}

} // namespace fs
