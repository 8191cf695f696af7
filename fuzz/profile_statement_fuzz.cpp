// Feeds arbitrary bytes to the profile script's statement lookup as a
// script, with a variable name after the first zero byte, and checks that
// a value found is the one its own statement assigns.
#include "FuzzChecks.h"
#include "fund/profile/ProfileStatements.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto [script, name] = fuzz::SplitAtZero(input);

    const auto statements = fs::EastmoneyProfile::Statements(script);
    const auto named = fs::EastmoneyProfile::NamedStatements(script);
    Require(named.size() <= statements.size());
    for (const auto& statement : named) {
        Require(!statement.name.empty());
        Require(statement.name.find_first_of(" ;=\t\r\n") == std::string::npos);
        Require(statement.value.find(';') == std::string::npos);
        // Every statement is found by its own name (the first one of that name).
        const auto value = fs::EastmoneyProfile::StatementValue(named, statement.name);
        Require(value.has_value());
    }
    const auto value = fs::EastmoneyProfile::StatementValue(named, name);
    if (value) {
        bool assigned = false;
        for (const auto& statement : named) {
            assigned = assigned || (statement.name == name && statement.value == *value);
        }
        Require(assigned);
    }
    return 0;
}
