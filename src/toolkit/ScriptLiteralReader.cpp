/*
 * Recursive-descent reader sharing one cursor over a string_view. ReadValue guards depth with
 * Enter and Leave and dispatches through ReadUnary to the array, object, string, number and word
 * readers, which call ReadValue again for nested values. A failed read leaves the cursor where it
 * stopped, so a caller that retries must Rewind. SkipSpace notes whether the source ends in a line
 * comment and latches an unterminated block comment. Strings are built as UTF-8, but escapes pass
 * through UTF-16 code units so surrogate pairs can join.
 */
#include "toolkit/ScriptLiteralReader.h"

#include "toolkit/HexDigits.h"
#include "toolkit/ScriptNumber.h"
#include "toolkit/ScriptValueText.h"
#include "toolkit/Utf8Scan.h"

#include <cmath>
#include <limits>

namespace fs {
namespace {

// Nesting deeper than any answer needs is refused rather than risking the
// stack on hostile input.
constexpr int kMaxDepth = 256;

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}
bool IsHexDigit(char c) {
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// In ASCII only letters, "$" and "_" start a name. Any other code point counts unless it is blank,
// a line end or U+FFFD, so invalid bytes decoded as U+FFFD end a name.
bool IsIdentifierStart(char32_t c) {
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '$' || c == '_';
    }
    return !IsScriptBlank(c) && !IsScriptLineEnd(c) && c != kReplacementCharacter;
}

bool IsIdentifierPart(char32_t c) {
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

// Appends one UTF-16 code unit, joining surrogate pairs; a lone half cannot
// be held in UTF-8 and becomes U+FFFD.
void AppendCodeUnit(std::string& out, char16_t unit, char16_t& pendingHigh) {
    // A pendingHigh of 0 means none is waiting; 0 is never a high surrogate, so it marks the empty
    // state.
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (pendingHigh != 0) {
        if (low) {
            // For D83D followed by DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x10000 + 0xF400 + 0x200
            // = 0x1F600.
            AppendUtf8(out,
                       0x10000 + ((static_cast<char32_t>(pendingHigh) - 0xD800) << 10) + (unit - 0xDC00));
            pendingHigh = 0;
            return;
        }
        // A high half not followed by a low half becomes U+FFFD, and the current unit is then
        // handled on its own.
        AppendUtf8(out, kReplacementCharacter);
        pendingHigh = 0;
    }
    if (high) {
        pendingHigh = unit;
    } else {
        AppendUtf8(out, low ? kReplacementCharacter : unit);
    }
}

void FlushPendingHigh(std::string& out, char16_t& pendingHigh) {
    if (pendingHigh != 0) {
        AppendUtf8(out, kReplacementCharacter);
        pendingHigh = 0;
    }
}

} // namespace

bool ScriptLiteralReader::Enter() {
    // At most kMaxDepth ReadValue calls may be open at once; the 257th nested value fails.
    if (depth_ >= kMaxDepth) {
        return false;
    }
    ++depth_;
    return true;
}

bool ScriptLiteralReader::SkipSpace() {
    if (unterminated_) {
        return false;
    }
    while (!AtEnd()) {
        const char c = source_[position_];
        // A line comment runs up to, but not over, the next line-end code point, which the loop
        // then skips as space. Invalid bytes inside the comment are stepped over.
        if (c == '/' && position_ + 1 < source_.size() && source_[position_ + 1] == '/') {
            position_ += 2;
            while (!AtEnd()) {
                const Utf8Char next = DecodeUtf8At(source_, position_);
                if (next.valid && IsScriptLineEnd(next.codePoint)) {
                    break;
                }
                position_ += next.length;
            }
            // Set for every line comment, so only one reaching the end of the source leaves it
            // true.
            endsInLineComment_ = AtEnd();
            continue;
        }
        if (c == '/' && position_ + 1 < source_.size() && source_[position_ + 1] == '*') {
            const std::size_t end = source_.find("*/", position_ + 2);
            if (end == std::string_view::npos) {
                position_ = source_.size();
                // Latched: every later SkipSpace returns false, and every reader that relies on it
                // fails.
                unterminated_ = true;
                return false;
            }
            position_ = end + 2;
            continue;
        }
        const Utf8Char next = DecodeUtf8At(source_, position_);
        // Stops at anything that is not blank or a line end, including invalid UTF-8.
        if (!next.valid || !(IsScriptBlank(next.codePoint) || IsScriptLineEnd(next.codePoint))) {
            return true;
        }
        position_ += next.length;
    }
    return true;
}

bool ScriptLiteralReader::Consume(char c) {
    // Peek gives '\0' at the end, so the AtEnd check stops Consume('\0') from succeeding past the
    // source.
    if (Peek() == c && !AtEnd()) {
        ++position_;
        return true;
    }
    return false;
}

// Reserved words are returned as well; a leading digit yields nothing.
std::optional<std::string> ScriptLiteralReader::ReadIdentifierName() {
    const std::size_t start = position_;
    while (!AtEnd()) {
        const Utf8Char next = DecodeUtf8At(source_, position_);
        const bool accepted = next.valid && (position_ == start ? IsIdentifierStart(next.codePoint)
                                                                : IsIdentifierPart(next.codePoint));
        if (!accepted) {
            break;
        }
        position_ += next.length;
    }
    if (position_ == start) {
        return std::nullopt;
    }
    return std::string(source_.substr(start, position_ - start));
}

std::optional<ScriptValue> ScriptLiteralReader::ReadExpression() {
    std::optional<ScriptValue> value = ReadValue();
    // "(1, 2)" gives 2. Every operand must be a readable value, even though only the last is kept.
    while (value && SkipSpace() && Consume(',')) {
        value = ReadValue();
    }
    return value;
}

std::optional<ScriptValue> ScriptLiteralReader::ReadValue() {
    // Every nested value, unary operand or parenthesised expression passes through here, so all of
    // them share the depth limit.
    if (!SkipSpace() || AtEnd() || !Enter()) {
        return std::nullopt;
    }
    std::optional<ScriptValue> value = ReadUnary();
    Leave();
    return value;
}

std::optional<ScriptValue> ScriptLiteralReader::ReadUnary() {
    const char c = Peek();
    if (c == '+' || c == '-') {
        ++position_;
        // "--1" is refused, but "- -1" and "+-1" are read, because the second sign is then a new
        // unary operator.
        if (Peek() == c) {
            return std::nullopt; // ++ and -- change variables; there are none
        }
        std::optional<ScriptValue> operand = ReadValue();
        if (!operand) {
            return std::nullopt;
        }
        // The operand is converted as JavaScript would, so "-'5'" gives -5 and "+true" gives 1.
        const double number = ScriptToNumber(*operand);
        return ScriptValue::Number(c == '-' ? -number : number);
    }
    if (c == '(') {
        ++position_;
        std::optional<ScriptValue> inner = ReadExpression();
        if (!inner || !SkipSpace() || !Consume(')')) {
            return std::nullopt;
        }
        return inner;
    }
    if (c == '[') {
        return ReadArray();
    }
    if (c == '{') {
        return ReadObject();
    }
    if (c == '"' || c == '\'') {
        std::optional<std::string> text = ReadString();
        if (!text) {
            return std::nullopt;
        }
        return ScriptValue::String(std::move(*text));
    }
    // ".5" is a number. A lone "." falls through to ReadWord and fails.
    if (IsAsciiDigit(c) ||
        (c == '.' && position_ + 1 < source_.size() && IsAsciiDigit(source_[position_ + 1]))) {
        std::optional<double> number = ReadNumber();
        if (!number) {
            return std::nullopt;
        }
        return ScriptValue::Number(*number);
    }
    return ReadWord();
}

std::optional<ScriptValue> ScriptLiteralReader::ReadWord() {
    const std::optional<std::string> word = ReadIdentifierName();
    if (!word) {
        return std::nullopt;
    }
    if (*word == "true" || *word == "false") {
        return ScriptValue::Boolean(*word == "true");
    }
    if (*word == "null") {
        return ScriptValue::Null();
    }
    // undefined, NaN and Infinity are read as fixed values even though in script they are global
    // names.
    if (*word == "undefined") {
        return ScriptValue::Undefined();
    }
    if (*word == "NaN") {
        return ScriptValue::Number(std::numeric_limits<double>::quiet_NaN());
    }
    if (*word == "Infinity") {
        return ScriptValue::Number(std::numeric_limits<double>::infinity());
    }
    return std::nullopt; // any other name is a variable the data cannot know
}

std::optional<ScriptValue> ScriptLiteralReader::ReadArray() {
    ++position_; // '['
    ScriptValue array = ScriptValue::Array();
    while (true) {
        if (!SkipSpace()) {
            return std::nullopt;
        }
        if (Consume(']')) {
            return array;
        }
        // A comma with no element before it stores a hole as undefined. A comma after an element
        // adds nothing, so "[1,]" has length 1, "[,]" length 1, and "[1,,2]" is 1, undefined, 2.
        if (Consume(',')) {
            array.Append(ScriptValue::Undefined()); // a hole
            continue;
        }
        std::optional<ScriptValue> element = ReadValue();
        if (!element || !SkipSpace()) {
            return std::nullopt;
        }
        array.Append(std::move(*element));
        if (Consume(']')) {
            return array;
        }
        if (!Consume(',')) {
            return std::nullopt;
        }
    }
}

std::optional<ScriptValue> ScriptLiteralReader::ReadObject() {
    ++position_; // '{'
    ScriptValue object = ScriptValue::Object();
    while (true) {
        if (!SkipSpace()) {
            return std::nullopt;
        }
        if (Consume('}')) {
            return object;
        }
        std::optional<std::string> key;
        const char c = Peek();
        if (c == '"' || c == '\'') {
            key = ReadString();
        } else if (IsAsciiDigit(c) || c == '.') {
            if (const std::optional<double> number = ReadNumber()) {
                key = ScriptNumberText(*number);
            }
        } else {
            // Any identifier name, reserved words included, may be a key. Anything else, such as
            // "{,}", leaves no key.
            key = ReadIdentifierName();
        }
        if (!key || !SkipSpace() || !Consume(':')) {
            return std::nullopt;
        }
        std::optional<ScriptValue> value = ReadValue();
        if (!value || !SkipSpace()) {
            return std::nullopt;
        }
        object.SetMember(std::move(*key), std::move(*value));
        // A trailing comma is accepted because the next pass sees "}" first.
        if (Consume('}')) {
            return object;
        }
        if (!Consume(',')) {
            return std::nullopt;
        }
    }
}

std::optional<std::string> ScriptLiteralReader::ReadString() {
    // Callers only reach this at a quote, which also serves as the closing delimiter.
    const char quote = source_[position_++];
    std::string text;
    char16_t pendingHigh = 0;
    while (!AtEnd()) {
        const char c = source_[position_];
        if (c == quote) {
            ++position_;
            FlushPendingHigh(text, pendingHigh);
            return text;
        }
        if (c == '\\') {
            ++position_;
            if (!ReadEscape(text, pendingHigh)) {
                return std::nullopt;
            }
            continue;
        }
        // A raw CR or LF ends the read with no value; an escaped one is a line continuation
        // instead. A string missing its closing quote also gives nothing.
        if (c == '\n' || c == '\r') {
            return std::nullopt; // a string cannot run over a line end
        }
        FlushPendingHigh(text, pendingHigh);
        AppendSourceChar(text);
    }
    return std::nullopt;
}

bool ScriptLiteralReader::ReadEscape(std::string& out, char16_t& pendingHigh) {
    if (AtEnd()) {
        return false;
    }
    const Utf8Char next = DecodeUtf8At(source_, position_);
    // A backslash followed by a line end is a continuation. A CR LF pair counts as one line end.
    if (next.valid && IsScriptLineEnd(next.codePoint)) {
        // A line continuation: the escaped line end is no part of the text.
        position_ += next.length;
        if (next.codePoint == '\r' && Peek() == '\n') {
            ++position_;
        }
        return true;
    }
    // Only one byte is taken. A multibyte character after the backslash is handled by the default
    // path below, which steps back.
    const char c = source_[position_++];
    auto readHex = [&](std::size_t count) -> std::optional<char16_t> {
        const std::int32_t value = HexValueAt(source_, position_, count);
        if (value < 0) {
            return std::nullopt;
        }
        position_ += count;
        return static_cast<char16_t>(value);
    };
    switch (c) {
    case 'n':
        AppendCodeUnit(out, u'\n', pendingHigh);
        return true;
    case 't':
        AppendCodeUnit(out, u'\t', pendingHigh);
        return true;
    case 'r':
        AppendCodeUnit(out, u'\r', pendingHigh);
        return true;
    case 'b':
        AppendCodeUnit(out, u'\b', pendingHigh);
        return true;
    case 'f':
        AppendCodeUnit(out, u'\f', pendingHigh);
        return true;
    case 'v':
        AppendCodeUnit(out, u'\v', pendingHigh);
        return true;
    case 'x':
    case 'u': {
        const std::optional<char16_t> unit = readHex(c == 'x' ? 2 : 4);
        if (!unit) {
            return false;
        }
        AppendCodeUnit(out, *unit, pendingHigh);
        return true;
    }
    default:
        break;
    }
    if (IsOctalDigit(c)) {
        // Legacy octal escape: up to three digits, at most \377.
        unsigned value = static_cast<unsigned>(c - '0');
        // A first digit of 0 to 3 allows three digits, so "\101" is 65. A first digit of 4 to 7
        // allows two, so "\400" is "\40" (32) followed by a literal "0".
        const std::size_t maxDigits = c <= '3' ? 3 : 2;
        for (std::size_t digits = 1; digits < maxDigits && IsOctalDigit(Peek()) && !AtEnd(); ++digits) {
            value = value * 8 + static_cast<unsigned>(source_[position_++] - '0');
        }
        AppendCodeUnit(out, static_cast<char16_t>(value), pendingHigh);
        return true;
    }
    // Any other escaped character stands for itself.
    FlushPendingHigh(out, pendingHigh);
    // Steps back to the escaped character so AppendSourceChar copies it whole. "\q" gives "q", and
    // "\8" gives "8".
    --position_;
    AppendSourceChar(out);
    return true;
}

void ScriptLiteralReader::AppendSourceChar(std::string& out) {
    // A script engine decodes its source before reading it, so a broken
    // sequence is one U+FFFD and cannot join with its neighbours.
    const Utf8Char next = DecodeUtf8At(source_, position_);
    if (next.valid) {
        out.append(source_.substr(position_, next.length));
    } else {
        AppendUtf8(out, kReplacementCharacter);
    }
    // An invalid sequence still advances by the length DecodeUtf8At reports, so it yields exactly
    // one U+FFFD.
    position_ += next.length;
}

std::optional<double> ScriptLiteralReader::ReadNumber() {
    const std::size_t start = position_;
    double value = 0;
    if (Peek() == '0' && position_ + 1 < source_.size() && (source_[position_ + 1] | 0x20) == 'x') {
        position_ += 2;
        const std::size_t digitsStart = position_;
        while (!AtEnd() && IsHexDigit(Peek())) {
            ++position_;
        }
        if (position_ == digitsStart) {
            return std::nullopt;
        }
        // The "0x" prefix is passed along, so "0x1F" gives 31. "0x" with no digits fails.
        value = ScriptTextToNumber(source_.substr(start, position_ - start));
    } else {
        std::size_t end = position_;
        while (end < source_.size() && IsAsciiDigit(source_[end])) {
            ++end;
        }
        const std::string_view integer = source_.substr(position_, end - position_);
        // A leading 0 followed only by digits 0 to 7 is legacy octal, so "017" is 15. "019" is
        // decimal 19, and "0" alone is decimal.
        const bool legacyOctal =
            integer.size() > 1 && integer[0] == '0' && integer.find_first_of("89") == std::string_view::npos;
        if (legacyOctal) {
            for (char digit : integer) {
                value = value * 8 + (digit - '0');
            }
            position_ = end;
        } else {
            position_ = end;
            if (Peek() == '.') {
                ++position_;
                while (!AtEnd() && IsAsciiDigit(Peek())) {
                    ++position_;
                }
            }
            // "1e" and "1e+" are refused; "1e5" and "2E-3" are read.
            if ((Peek() | 0x20) == 'e' && !AtEnd()) {
                std::size_t exponent = position_ + 1;
                if (exponent < source_.size() && (source_[exponent] == '+' || source_[exponent] == '-')) {
                    ++exponent;
                }
                if (exponent >= source_.size() || !IsAsciiDigit(source_[exponent])) {
                    return std::nullopt;
                }
                while (exponent < source_.size() && IsAsciiDigit(source_[exponent])) {
                    ++exponent;
                }
                position_ = exponent;
            }
            const std::string_view literal = source_.substr(start, position_ - start);
            // Reached from object keys, where "." alone can get here; text with no digit is not a
            // number.
            if (literal.find_first_of("0123456789") == std::string_view::npos) {
                return std::nullopt;
            }
            value = ScriptTextToNumber(literal);
        }
    }
    // A number may not run straight into a name or another digit ("3in").
    if (!AtEnd()) {
        const Utf8Char next = DecodeUtf8At(source_, position_);
        // "0x1g" is refused too. A following "." is not part of a name, so "1.5.3" stops after 1.5
        // and the caller meets the rest.
        if (next.valid && IsIdentifierPart(next.codePoint)) {
            return std::nullopt;
        }
    }
    return value;
}

} // namespace fs
