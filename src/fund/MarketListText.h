#pragma once

#include <string>
#include <string_view>

namespace fs {

class JsonDocument;

// The JSON inside a callback wrapper, "g(" … ")" with an optional ";" and
// blanks around, as the fund-list service answers public clients. Any other
// text comes back unchanged, so a plain answer parses as it is.
std::string_view UnwrapCallback(std::string_view text);

// The answer's bytes as program text, exactly as Utf8ToLocalText makes it.
// An all-ASCII answer (the service sends everything else as escapes) is
// that text already and is taken over as it is, without a character by
// character pass over megabytes.
std::string ListAnswerText(std::string bytes);

// Parses a fund-list answer (unwrapped first) into the document; false when
// it is not JSON, the document then left empty.
bool ParseMarketList(std::string_view text, JsonDocument& document);

// The platform's plain read of a URL: one GET with no headers of ours and the
// body as it came; empty when the server could not be reached or answered
// with an error status.
std::string PlainHttpRead(std::string_view url);

} // namespace fs
