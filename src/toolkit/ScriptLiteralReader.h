#pragma once

#include "toolkit/ScriptValue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Reads JavaScript source that is nothing but literal values, as services
// send them: object and array literals (unquoted and quoted member names,
// trailing commas, holes), strings in either quote with every escape,
// numbers (decimal, hex, legacy octal), true, false, null, undefined, NaN,
// Infinity, unary plus and minus, parentheses, the comma operator and
// comments. Anything else - names, calls, operators - is treated as the
// script error it would be for data, so no answer can do more than describe
// a value.
namespace fs {

class ScriptLiteralReader {
public:
    explicit ScriptLiteralReader(std::string_view source) : source_(source) {}

    // One value (an assignment expression of literals).
    std::optional<ScriptValue> ReadValue();

    // Values separated by the comma operator; the last one counts.
    std::optional<ScriptValue> ReadExpression();

    // An IdentifierName (reserved words included), or nothing.
    std::optional<std::string> ReadIdentifierName();

    // Skips blanks, line ends and comments. False, now and from then on,
    // for a comment that never ends.
    bool SkipSpace();

    // After SkipSpace: takes `c` when it comes next.
    bool Consume(char c);
    bool AtEnd() const { return position_ >= source_.size(); }
    std::size_t Position() const { return position_; }
    void Rewind(std::size_t position) { position_ = position; }
    char Peek() const { return AtEnd() ? '\0' : source_[position_]; }

    // True when the source ends inside a // comment, which would swallow
    // whatever the script puts after the text.
    bool EndsInLineComment() const { return endsInLineComment_; }

private:
    std::optional<ScriptValue> ReadUnary();
    std::optional<ScriptValue> ReadArray();
    std::optional<ScriptValue> ReadObject();
    std::optional<std::string> ReadString();
    std::optional<double> ReadNumber();
    std::optional<ScriptValue> ReadWord();
    bool ReadEscape(std::string& out, char16_t& pendingHigh);
    void AppendSourceChar(std::string& out);

    bool Enter();
    void Leave() { --depth_; }

    std::string_view source_;
    std::size_t position_ = 0;
    int depth_ = 0;
    bool endsInLineComment_ = false;
    bool unterminated_ = false;
};

} // namespace fs
