#pragma once

#include <cstddef>
#include <string_view>

// How the JSON document reads the text of one scalar value.
namespace fs {

// Decodes backslash escapes in place and returns the new length (never
// longer). \\ \/ \" and \b \t \r \f give their characters; \n gives CR LF,
// or only LF right after a CR (written or decoded), so "\r\n" stays one line
// break; \uXXXX is decoded only when `decodeUnicode` is set (surrogate pairs
// joined, a lone half becoming U+FFFD), otherwise its six characters stay for
// the caller's own unescaping; any other pair stays as written. `before` is
// the character in front of the text (its opening quote, usually).
std::size_t DecodeJsonEscapes(char* text, std::size_t length, char before, bool decodeUnicode);

enum class JsonNumberKind { NotNumber, Integer, Double };

// The lenient number test of the parser: characters up to code 32 are
// ignored; the first must be a digit, "+", "-" or "."; after it come digits
// and at most one ".", one "e"/"E" and one sign. A point, an exponent or a
// sign after the first character make it a Double.
JsonNumberKind ClassifyJsonNumber(std::string_view text);

} // namespace fs
