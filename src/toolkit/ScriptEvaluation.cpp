/*
 * Works out the value a script would end up with, reading the text only as literals through a
 * fresh ScriptLiteralReader per call. EvaluateProgram runs ReadStatement over the whole text, and
 * each expression statement overwrites one shared completion value. EvaluateEvalCall reads an
 * argument list and runs a string argument again as a program. EvaluateAssignment takes one value
 * followed only by semicolons. Any reader failure, an unterminated block comment included, yields
 * nothing.
 */
#include "toolkit/ScriptEvaluation.h"

#include "toolkit/ScriptLiteralReader.h"

namespace fs {
namespace {

// Blocks and labels nest no deeper than values may.
constexpr int kMaxStatementDepth = 256;

// Linear scan of the list; a reserved word before ":" is never taken as a label.
bool IsReservedWord(std::string_view word) {
    static constexpr std::string_view kReserved[] = {
        "break", "case",   "catch", "class",      "const",   "continue", "debugger", "default", "delete",
        "do",    "else",   "enum",  "export",     "extends", "false",    "finally",  "for",     "function",
        "if",    "import", "in",    "instanceof", "new",     "null",     "return",   "super",   "switch",
        "this",  "throw",  "true",  "try",        "typeof",  "var",      "void",     "while",   "with"};
    for (std::string_view reserved : kReserved) {
        if (word == reserved) {
            return true;
        }
    }
    return false;
}

// One statement; its value, if it has one, replaces the completion value.
bool ReadStatement(ScriptLiteralReader& reader, ScriptValue& completion, int depth) {
    // The depth cap bounds recursion through nested blocks and labels. A statement is expected
    // here, so reaching the end fails; "a:" with nothing after it is rejected.
    if (depth > kMaxStatementDepth || !reader.SkipSpace() || reader.AtEnd()) {
        return false;
    }
    // An empty statement leaves the completion untouched, so "1;;" still gives 1.
    if (reader.Consume(';')) {
        return true;
    }
    // A "{" at statement start opens a block, not an object literal, so "{a:1}" is a block holding
    // label a and the value 1. "{}" changes nothing.
    if (reader.Consume('{')) {
        while (true) {
            if (!reader.SkipSpace() || reader.AtEnd()) {
                return false;
            }
            if (reader.Consume('}')) {
                return true;
            }
            if (!ReadStatement(reader, completion, depth + 1)) {
                return false;
            }
        }
    }
    // Saved so that a name which turns out not to be a label can be read again as an expression.
    const std::size_t start = reader.Position();
    if (const std::optional<std::string> label = reader.ReadIdentifierName()) {
        // For "x: 5" the label is dropped and 5 is read as the labelled statement. For "true: 1"
        // the name is reserved, so the text is reread as an expression and fails at ":".
        if (!IsReservedWord(*label) && reader.SkipSpace() && reader.Consume(':')) {
            return ReadStatement(reader, completion, depth + 1);
        }
    }
    // Also undoes the SkipSpace done after the name.
    reader.Rewind(start);
    std::optional<ScriptValue> value = reader.ReadExpression();
    if (!value || !reader.SkipSpace()) {
        return false;
    }
    // Stored before the terminator check; a bad terminator fails the whole program anyway. "1 2"
    // fails here. The "}" is only peeked so the enclosing block loop can consume it.
    completion = std::move(*value);
    // A statement ends at ";", at the end, or before the "}" of its block.
    return reader.AtEnd() || reader.Consume(';') || reader.Peek() == '}';
}

} // namespace

std::optional<ScriptValue> EvaluateProgram(std::string_view program) {
    ScriptLiteralReader reader(program);
    ScriptValue completion;
    while (true) {
        // Fails only after an unterminated block comment.
        if (!reader.SkipSpace()) {
            return std::nullopt;
        }
        if (reader.AtEnd()) {
            return completion;
        }
        if (!ReadStatement(reader, completion, 0)) {
            return std::nullopt;
        }
    }
}

std::optional<ScriptValue> EvaluateEvalCall(std::string_view text) {
    ScriptLiteralReader reader(text);
    if (!reader.SkipSpace()) {
        return std::nullopt;
    }
    // An empty argument list gives undefined, unless the text ends inside a line comment, which
    // would hide the closing ")".
    if (reader.AtEnd()) {
        if (reader.EndsInLineComment()) {
            return std::nullopt;
        }
        return ScriptValue::Undefined();
    }
    // ReadValue, not ReadExpression, because commas here separate arguments rather than forming a
    // comma expression.
    std::optional<ScriptValue> argument = reader.ReadValue();
    // Further arguments are evaluated and ignored by eval.
    while (argument && reader.SkipSpace() && reader.Consume(',')) {
        if (!reader.ReadValue()) {
            return std::nullopt;
        }
    }
    // Anything left over, or a trailing line comment, is refused.
    if (!argument || !reader.SkipSpace() || !reader.AtEnd() || reader.EndsInLineComment()) {
        return std::nullopt;
    }
    // "'[1,2]'" is the string "[1,2]", which is then evaluated as the program "[1,2]" and gives an
    // array. Any other value is returned as it is.
    if (argument->type == ScriptType::String) {
        return EvaluateProgram(argument->text);
    }
    return argument;
}

std::optional<ScriptValue> EvaluateAssignment(std::string_view text) {
    ScriptLiteralReader reader(text);
    std::optional<ScriptValue> value = reader.ReadValue();
    if (!value) {
        return std::nullopt;
    }
    // Accepts any number of semicolons, with spaces or comments between them. Any other trailing
    // text fails, so "1 2" gives nothing.
    while (reader.SkipSpace() && !reader.AtEnd()) {
        if (!reader.Consume(';')) {
            return std::nullopt;
        }
    }
    // The loop also stops when SkipSpace fails. Because that failure is latched, this call repeats
    // it and turns an unterminated comment into nothing.
    if (!reader.SkipSpace()) {
        return std::nullopt;
    }
    return value;
}

} // namespace fs
