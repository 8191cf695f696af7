#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The statements of the Eastmoney profile script, found by the variable
// they assign rather than by their place: the service adds and drops
// variables (money funds carry other ones), and a value read by place would
// then be another variable's.
namespace fs::EastmoneyProfile {

// The script's statements: its pieces between ";". The script ends with
// ";", so a last piece that is empty or blank is no statement.
std::vector<std::string> Statements(std::string_view script);

// A statement that assigns a variable: "/*comment*/var NAME = value".
struct NamedStatement {
    std::string name;
    std::string value; // the text after the "=" that follows the name, trimmed
};

// The statements of the script that assign a variable, in script order;
// comments before a statement are skipped, other pieces left out.
std::vector<NamedStatement> NamedStatements(std::string_view script);

// The value assigned to `name` (the first statement that does); nullopt
// when no statement assigns it.
std::optional<std::string> StatementValue(const std::vector<NamedStatement>& statements,
                                          std::string_view name);

} // namespace fs::EastmoneyProfile
