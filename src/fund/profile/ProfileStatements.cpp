/*
 * Splits a profile script at every ";" and picks out the pieces of the form "var NAME = value",
 * after any block or line comments that open them. Statements does the split. NamedStatements
 * reads each piece in order with ReadAssignment and keeps the ones that parse. StatementValue then
 * looks a name up in that list. A ";" is a split point wherever it stands, so a value is the text
 * up to the next ";".
 */
#include "fund/profile/ProfileStatements.h"

#include <utility>

namespace fs::EastmoneyProfile {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// Empty or blank-only text gives an empty view.
std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Letters, digits, "_" and "$": the characters a NAME may hold.
bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// The piece after the comments and blanks that open it.
std::string_view AfterComments(std::string_view piece) {
    while (true) {
        piece = Trim(piece);
        if (piece.starts_with("/*")) {
            const std::size_t end = piece.find("*/", 2);
            // An unclosed block comment leaves nothing, so the piece is no statement.
            if (end == std::string_view::npos) {
                return {};
            }
            piece.remove_prefix(end + 2);
        } else if (piece.starts_with("//")) {
            const std::size_t end = piece.find('\n');
            // A line comment with no line break after it takes the rest of the piece.
            if (end == std::string_view::npos) {
                return {};
            }
            piece.remove_prefix(end + 1);
        } else {
            return piece;
        }
    }
}

std::optional<NamedStatement> ReadAssignment(std::string_view piece) {
    std::string_view rest = AfterComments(piece);
    // The keyword must be followed by a blank: "variable = 1" and a bare "var" are not
    // assignments.
    if (!rest.starts_with("var") || rest.size() < 4 || kBlanks.find(rest[3]) == std::string_view::npos) {
        return std::nullopt;
    }
    rest = Trim(rest.substr(3));
    std::size_t length = 0;
    while (length < rest.size() && IsNameCharacter(rest[length])) {
        ++length;
    }
    // No name character after "var ", as in "var = 3", rejects the piece.
    if (length == 0) {
        return std::nullopt;
    }
    NamedStatement statement{std::string(rest.substr(0, length)), {}};
    rest = Trim(rest.substr(length));
    // Anything but blanks between the name and "=" rejects the piece, so "var a, b = 1" is left
    // out.
    if (!rest.starts_with('=')) {
        return std::nullopt;
    }
    statement.value = std::string(Trim(rest.substr(1)));
    return statement;
}

} // namespace

std::vector<std::string> Statements(std::string_view script) {
    std::vector<std::string> statements;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = script.find(';', start);
        // With no ";" left, npos as the length makes the last piece run to the end.
        statements.emplace_back(script.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    // The loop always pushes at least one piece, so back() is valid; "a;b;" gives "a" and "b".
    if (Trim(statements.back()).empty()) {
        statements.pop_back();
    }
    return statements;
}

std::vector<NamedStatement> NamedStatements(std::string_view script) {
    std::vector<NamedStatement> named;
    for (const std::string& piece : Statements(script)) {
        if (std::optional<NamedStatement> statement = ReadAssignment(piece)) {
            named.push_back(std::move(*statement));
        }
    }
    return named;
}

std::optional<std::string> StatementValue(const std::vector<NamedStatement>& statements,
                                          std::string_view name) {
    for (const NamedStatement& statement : statements) {
        // The first match wins, so a name assigned twice reads its first value.
        if (statement.name == name) {
            return statement.value;
        }
    }
    return std::nullopt;
}

} // namespace fs::EastmoneyProfile
