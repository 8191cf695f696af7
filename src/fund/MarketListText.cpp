/*
 * Turns a fund-list answer into program text and a parsed document. FetchListText reads the URL
 * and keeps the body only for a 2xx status, then ListAnswerText returns an all-ASCII body
 * unchanged or decodes it in the declared charset, UTF-8 when none is declared. The parse
 * functions strip the callback wrapper first, and IsNoDataAnswer recognises the service's own
 * empty page.
 */
#include "fund/MarketListText.h"

#include "toolkit/CharsetText.h"
#include "toolkit/HttpClient.h"
#include "toolkit/HttpTransfer.h"
#include "toolkit/JsonDocument.h"
#include "toolkit/TextHelpers.h"

#include <cstdint>
#include <cstring>

namespace fs {

namespace {

// ORs every byte into one word, eight at a time and then the tail byte by byte; any byte with its
// high bit set leaves that bit in `seen`. Empty text counts as ASCII.
bool IsAscii(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t pos = 0;
    std::uint64_t seen = 0;
    for (; pos + 8 <= text.size(); pos += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + pos, sizeof word);
        seen |= word;
    }
    for (; pos < text.size(); ++pos) {
        seen |= static_cast<unsigned char>(text[pos]);
    }
    return (seen & kHighBits) == 0;
}

} // namespace

std::string ListAnswerText(std::string bytes, std::string_view charset) {
    if (IsAscii(bytes)) {
        return bytes;
    }
    return DecodeAnswer(bytes, charset.empty() ? std::string_view("utf-8") : charset);
}

std::string FetchListText(const std::string& url) {
    RequestResults results;
    std::string body = HttpClient::Fetch(url, {}, &results);
    // Any status outside 200–299 gives an empty body, so an error page is never decoded as the
    // list.
    const int status = AnswerStatusCode(results.responseHeaders);
    if (status < 200 || status > 299) {
        return {};
    }
    return ListAnswerText(std::move(body), ContentTypeCharset(results.responseHeaders));
}

bool IsNoDataAnswer(const JsonDocument& document) {
    const std::string id = document.TextAt("error.id");
    // All four tests must hold: a non-empty id other than "0", a "data" member, zero children
    // under it, and no "data.data".
    return !id.empty() && id != "0" && document.Exists("data") && document.CountAt("data") == 0 &&
           !document.Exists("data.data");
}

bool ParseMarketList(std::string_view text, JsonDocument& document) {
    return document.Parse(UnwrapCallback(text));
}

bool ParseOwnedMarketList(std::string&& text, JsonDocument& document) {
    const std::string_view value = UnwrapCallback(text);
    return document.ParseSlice(std::move(text), value);
}

std::string PlainHttpRead(std::string_view url) {
    http::WireRequest request;
    request.url = std::string(url);
    http::WireResponse response = http::Perform(request);
    if (response.outcome != http::TransferOutcome::Complete || response.statusCode < 200 ||
        response.statusCode >= 300) {
        return {};
    }
    return std::move(response.body);
}

} // namespace fs
