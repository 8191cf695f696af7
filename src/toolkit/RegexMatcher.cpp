/*
 * Runs VBScript-style regular expressions on PCRE2. Execute compiles the pattern anew on each
 * call, searches the subject once or repeatedly, and stores every match with its capture groups in
 * matches_; the accessors only read that stored result. The compile context, the compiled code and
 * the match data are held by unique_ptr with PCRE2's free functions, so every return path releases
 * them. Public indices are 1-based, and positions are 1-based byte offsets; MatchAt and GroupAt
 * turn them into elements or null, and callers turn null into empty text or -1.
 */
#include "toolkit/RegexMatcher.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace fs {
namespace {

constexpr std::string_view kQuotePlaceholder = "#引号";

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct CompileContextDeleter {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;
using CompileContextPtr = std::unique_ptr<pcre2_compile_context, CompileContextDeleter>;
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// Replaces each placeholder with one double quote, left to right and without overlap. Scanning
// resumes after the placeholder's bytes, and the rest of the pattern (or all of it, when no
// placeholder occurs) is appended unchanged.
std::string ReplaceQuotePlaceholders(std::string_view pattern) {
    std::string result;
    result.reserve(pattern.size());
    std::size_t from = 0;
    while (true) {
        const std::size_t at = pattern.find(kQuotePlaceholder, from);
        if (at == std::string_view::npos) {
            break;
        }
        result.append(pattern.substr(from, at - from));
        result.push_back('"');
        from = at + kQuotePlaceholder.size();
    }
    result.append(pattern.substr(from));
    return result;
}

// Byte length of the character starting at `offset`; a byte that starts no
// well-formed sequence counts alone, as the matcher treats it.
std::size_t CharLengthAt(std::string_view text, std::size_t offset) {
    // The lead byte sets the expected length: F0 to F4 give four bytes, E0 to EF three, and C2 to
    // DF two; ASCII, continuation bytes, C0, C1 and F5 to FF count as one.
    const auto lead = static_cast<unsigned char>(text[offset]);
    std::size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = lead <= 0xEF ? 3 : 1;
    } else if (lead >= 0xC2) {
        length = 2;
    }
    // A sequence cut off by the end of the text, or holding a byte not of the form 10xxxxxx, also
    // counts as one byte.
    if (offset + length > text.size()) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[offset + i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

// Returns null when the context cannot be created or the pattern does not compile; the error code
// and offset are not used.
CodePtr Compile(const std::string& pattern, bool caseSensitive, bool multiLine) {
    CompileContextPtr context(pcre2_compile_context_create(nullptr));
    if (!context) {
        return nullptr;
    }
    // VBScript treats CR and LF alike as line ends; "." stops at both.
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
    // \uXXXX escapes, unset back-references matching empty text and the
    // empty classes [] and [^] are the script-engine dialect; without
    // multi-line, $ means the very end only.
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF |
                       PCRE2_ALLOW_EMPTY_CLASS | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_BACKSLASH_C;
    if (!caseSensitive) {
        options |= PCRE2_CASELESS;
    }
    if (multiLine) {
        options |= PCRE2_MULTILINE;
    }
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    return CodePtr(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                                 &errorCode, &errorOffset, context.get()));
}

} // namespace

bool RegexMatcher::Execute(std::string_view pattern, std::string_view subject, bool caseSensitive,
                           bool multiLine, bool global, bool quotePlaceholder) {
    // Results are cleared and the pattern is stored before compiling, so a bad pattern leaves no
    // matches while Pattern() still shows what was tried.
    matches_.clear();
    pattern_ = quotePlaceholder ? ReplaceQuotePlaceholders(pattern) : std::string(pattern);

    const CodePtr code = Compile(pattern_, caseSensitive, multiLine);
    if (!code) {
        return false;
    }
    const MatchDataPtr data(pcre2_match_data_create_from_pattern(code.get(), nullptr));
    if (!data) {
        return false;
    }
    uint32_t groupCount = 0;
    // Every match gets one group entry per capturing group of the pattern, so the first match's
    // count, which SubmatchCount reports, holds for all matches; groups that took no part keep
    // matched false.
    pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &groupCount);

    const auto* subjectBytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
    std::size_t start = 0;
    // The bound includes the subject's end, so an empty match there can still be found.
    while (start <= subject.size()) {
        const int found =
            pcre2_match(code.get(), subjectBytes, subject.size(), start, 0, data.get(), nullptr);
        // No match ends the search; so does a matching error (a runaway
        // pattern hitting its limit): the matches so far stand.
        if (found < 0) {
            break;
        }
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data.get());
        Match match;
        match.offset = vector[0];
        match.text.assign(subject.substr(vector[0], vector[1] - vector[0]));
        match.groups.resize(groupCount);
        for (uint32_t k = 1; k <= groupCount; ++k) {
            const PCRE2_SIZE begin = vector[2 * k];
            const PCRE2_SIZE end = vector[2 * k + 1];
            if (begin == PCRE2_UNSET || end < begin) {
                continue;
            }
            Group& group = match.groups[k - 1];
            group.matched = true;
            group.offset = begin;
            group.text.assign(subject.substr(begin, end - begin));
        }
        const std::size_t matchEnd = vector[1];
        const bool empty = vector[1] == vector[0];
        matches_.push_back(std::move(match));
        if (!global) {
            break;
        }
        // After an empty match the search moves one whole character on, so the loop advances
        // without splitting a UTF-8 sequence: an empty match at offset 3 before a three-byte
        // character resumes at 6. At the subject's end the search stops.
        if (!empty) {
            start = matchEnd;
        } else if (matchEnd < subject.size()) {
            start = matchEnd + CharLengthAt(subject, matchEnd);
        } else {
            break;
        }
    }
    return true;
}

int RegexMatcher::MatchCount() const {
    return static_cast<int>(matches_.size());
}

const RegexMatcher::Match* RegexMatcher::MatchAt(int match) const {
    if (match < 1 || match > MatchCount()) {
        return nullptr;
    }
    return &matches_[static_cast<std::size_t>(match - 1)];
}

const RegexMatcher::Group* RegexMatcher::GroupAt(int match, int submatch) const {
    const Match* found = MatchAt(match);
    if (found == nullptr || submatch < 1 || static_cast<std::size_t>(submatch) > found->groups.size()) {
        return nullptr;
    }
    const Group& group = found->groups[static_cast<std::size_t>(submatch - 1)];
    return group.matched ? &group : nullptr;
}

std::string RegexMatcher::MatchText(int match) const {
    const Match* found = MatchAt(match);
    return found != nullptr ? found->text : std::string();
}

std::string RegexMatcher::SubmatchText(int match, int submatch) const {
    const Group* group = GroupAt(match, submatch);
    return group != nullptr ? group->text : std::string();
}

int RegexMatcher::SubmatchCount() const {
    return matches_.empty() ? 0 : static_cast<int>(matches_.front().groups.size());
}

int RegexMatcher::MatchPosition(int match) const {
    const Match* found = MatchAt(match);
    return found != nullptr ? static_cast<int>(found->offset) + 1 : -1;
}

int RegexMatcher::SubmatchPosition(int match, int submatch) const {
    const Group* group = GroupAt(match, submatch);
    return group != nullptr ? static_cast<int>(group->offset) + 1 : -1;
}

} // namespace fs
