#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Regular expressions with the behaviour of the classic VBScript RegExp
// object, run on PCRE2 in UTF-8 mode: case is ignored unless asked for, ^ and
// $ match at line breaks (CR, LF or CR LF) in multi-line mode, and a global
// search returns every match where the next search after an empty match
// starts one character further on.
//
// One instance belongs to one user at a time; separate instances may run on
// separate threads. Copies hold their own copy of the last result.
namespace fs {

class RegexMatcher {
public:
    // Runs the pattern over the subject and keeps the matches. With
    // quotePlaceholder every "#引号" in the pattern stands for a double quote.
    // True when the pattern compiled and the search ran, also when nothing
    // matched; false for a bad pattern, which leaves no matches.
    bool Execute(std::string_view pattern, std::string_view subject, bool caseSensitive = false,
                 bool multiLine = true, bool global = true, bool quotePlaceholder = false);

    // Number of matches of the last Execute.
    int MatchCount() const;

    // Text of match n (1-based); empty when there is no such match.
    std::string MatchText(int match) const;

    // Text of group k (1-based) of match n (1-based); empty when either
    // index is out of range or the group took no part in the match.
    std::string SubmatchText(int match, int submatch) const;

    // Number of capturing groups of the first match (0 without matches).
    int SubmatchCount() const;

    // 1-based byte position in the subject where match n, or its group k,
    // begins; -1 when there is no such match or group.
    int MatchPosition(int match) const;
    int SubmatchPosition(int match, int submatch) const;

    // The pattern of the last Execute as it was compiled (placeholders
    // replaced); empty before the first Execute.
    const std::string& Pattern() const { return pattern_; }

private:
    struct Group {
        bool matched = false;
        std::size_t offset = 0;
        std::string text;
    };
    struct Match {
        std::size_t offset = 0;
        std::string text;
        std::vector<Group> groups;
    };

    const Match* MatchAt(int match) const;
    const Group* GroupAt(int match, int submatch) const;

    std::string pattern_;
    std::vector<Match> matches_;
};

} // namespace fs
