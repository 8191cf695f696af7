#pragma once

#include "fund/CallbackWrapper.h"

#include <string>
#include <string_view>

namespace fs {

class JsonDocument;

// The answer's bytes as program text, read in the charset the answer
// declares (DecodeAnswer), as UTF-8 when it declares none. An all-ASCII
// answer (the service sends everything else as escapes) is that text
// already in every charset and is taken over as it is, without a character
// by character pass over megabytes.
std::string ListAnswerText(std::string bytes, std::string_view charset = {});

// The list at a URL, the body read by ListAnswerText in the charset the
// answer declares; empty when the server could not be reached or answered
// with an error status, so an error page is never taken for the list.
std::string FetchListText(const std::string& url);

// A fund-list answer the service itself marks as empty: its error object
// says so (an id other than 0) and its data holds nothing, as a page past
// the end of the market answers.
bool IsNoDataAnswer(const JsonDocument& document);

// Parses a fund-list answer (unwrapped first) into the document; false when
// it is not JSON, the document then left empty.
bool ParseMarketList(std::string_view text, JsonDocument& document);
// The same, the document taking the text's buffer over.
bool ParseOwnedMarketList(std::string&& text, JsonDocument& document);

// The platform's plain read of a URL: one GET with no headers of ours and the
// body as it came; empty when the server could not be reached or answered
// with an error status.
std::string PlainHttpRead(std::string_view url);

} // namespace fs
