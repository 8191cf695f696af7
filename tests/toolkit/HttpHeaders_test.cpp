/*
 * Table-driven tests fix the exact results of the header, cookie, URL, verb and charset helpers,
 * including their case-sensitive matching and lenient splitting. Each test fills a const array of
 * cases and loops over it with EXPECT_EQ, streaming the input so that a failing row names itself.
 * The tests share no state, so their order does not matter.
 */
#include "toolkit/CharsetText.h"
#include "toolkit/HttpHeaders.h"
#include "toolkit/RequestOptions.h"

#include <gtest/gtest.h>

namespace fs {
namespace {

// One input string and the exact string the helper under test must return for it.
struct TextCase {
    const char* input;
    const char* expected;
};

// Only the name before the first colon changes: each dash-separated part gets its first letter
// raised and keeps the rest ("aCCEPT" stays "ACCEPT"). Later colons in the value are left alone.
// Lines without a colon and blank lines are dropped, and the result has no trailing CR LF.
TEST(NormalizeHeaderNames, RaisesEveryNamePartAndDropsLinesWithoutColon) {
    const TextCase cases[] = {
        {"content-type: text/plain", "Content-Type: text/plain"},
        {"aCCEPT: */*", "ACCEPT: */*"},
        {"x-my--header: v", "X-My--Header: v"},
        {"referer: http://a/b?c=d:e", "Referer: http://a/b?c=d:e"},
        {"user-agent: x\r\nno colon here\r\n\r\naccept-language: zh-cn\r\n",
         "User-Agent: x\r\nAccept-Language: zh-cn"},
        {": empty name", ": empty name"},
        {"", ""},
        {"\r\n\r\n", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeHeaderNames(c.input), c.expected) << c.input;
    }
}

// Trace of the second row: the received "a=1" comes first, "c=deleted" removes c from both sides,
// and the unreceived sent "b=0" is appended. Repeats collapse to one, and a bare "flag" is kept
// like a pair. A sent name with spaces around it (" b =0") still counts as already received.
TEST(MergeCookies, ReceivedFirstThenUnsetSentOnesWithoutDeletedOrRepeats) {
    struct Case {
        const char* sent;
        const char* received;
        const char* expected;
    };
    const Case cases[] = {
        {"b=0; c=3", "a=1; b=2", "a=1; b=2; c=3"},
        {"b=0; c=3", "a=1; c=deleted", "a=1; b=0"},
        {"a=1", "a=deleted", ""},
        {"", "a=1; a=1; b=2", "a=1; b=2"},
        {"a=1;", "", "a=1"},
        {"  a=1; b=2  ", "b=3;", "b=3; a=1"},
        {"flag; a=1", "b=2", "b=2; flag; a=1"},
        {" b =0", "b=1", "b=1"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MergeCookies(c.sent, c.received), c.expected) << c.sent << " | " << c.received;
    }
}

// Only lines beginning exactly with "Set-Cookie: " count, with that case and the space after the
// colon. Each gives its text up to the first ';', trimmed at the ends but not inside ("sid = x
// y"). The pairs are joined with "; ".
TEST(CollectSetCookies, TakesFirstPairOfEachExactSetCookieLine) {
    const TextCase cases[] = {
        {"HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nContent-Type: text/html\r\nSet-Cookie: b=2\r\n\r\n",
         "a=1; b=2"},
        {"HTTP/1.1 200 OK\r\nset-cookie: a=1\r\nSET-COOKIE: b=2\r\n\r\n", ""},
        {"Set-Cookie:a=1\r\n", ""},
        {"Set-Cookie: sid = x y ; HttpOnly\r\n", "sid = x y"},
        {"Set-Cookie: Set-Cookie:x=1\r\n", "x=1"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CollectSetCookies(c.input), c.expected) << c.input;
    }
}

// The first line that starts with the name decides, even when it lacks the ": " and so gives "".
// The match is case-sensitive and anchored at the line start. Within the deciding line, the text
// after the last "Connection: " is returned.
TEST(HeaderValue, FirstLineStartingWithTheNameDecides) {
    struct Case {
        const char* block;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"Accept: */*\r\nConnection: keep-alive\r\nCache-Control: no-cache", "Connection", "keep-alive"},
        {"Connection: close\r\nConnection: keep-alive", "Connection", "close"},
        {"Connection:keep-alive\r\nConnection: close", "Connection", ""},
        {"Connection: a Connection: b", "Connection", "b"},
        {"X-Connection: keep-alive", "Connection", ""},
        {"connection: keep-alive", "Connection", ""},
        {"", "Connection", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeaderValue(c.block, c.name), c.expected) << c.block;
    }
}

// Host is lowercased and path keeps its case. The port defaults to 443 for https and 80 otherwise,
// including when no scheme is given. Port digits are read up to the first non-digit ("81x" gives
// 81), and an empty path becomes "/".
TEST(UrlParts, SplitsHostPortAndPathTheOldWay) {
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"http://Example.org:81/a/b?c=1", "example.org", 81, "/a/b?c=1"},
        {"https://host", "host", 443, "/"},
        {"HTTPS://Host.COM:8443/Path?Q=A", "host.com", 8443, "/Path?Q=A"},
        {"fund.10jqka.com.cn/data/Net/info", "fund.10jqka.com.cn", 80, "/data/Net/info"},
        {"http://127.0.0.1:5000", "127.0.0.1", 5000, "/"},
        {"http://srv:81x/", "srv", 81, "/"},
        {"http://h/x", "h", 80, "//h/x"}, // the host is looked for from the start, scheme included
    };
    for (const auto& c : cases) {
        const UrlComponents parts = UrlParts(c.url);
        EXPECT_EQ(parts.host, c.host) << c.url;
        EXPECT_EQ(parts.port, c.port) << c.url;
        EXPECT_EQ(parts.path, c.path) << c.url;
    }
}

// The valid indexes run from 0 to 7; -1 and anything from 8 up fall back to "GET".
TEST(RequestVerb, IndexOutsideTheTableIsGet) {
    const std::pair<RequestMethod, const char*> cases[] = {
        {-1, "GET"},   {0, "GET"},   {1, "POST"},    {2, "HEAD"}, {3, "PUT"}, {4, "OPTIONS"},
        {5, "DELETE"}, {6, "TRACE"}, {7, "CONNECT"}, {8, "GET"},  {9, "GET"},
    };
    for (const auto& [method, verb] : cases) {
        EXPECT_EQ(RequestVerb(method), verb) << method;
    }
}

TEST(DecodeCharset, ReadsNamedCharacterSets) {
    struct Case {
        std::string bytes;
        const char* charset;
        std::optional<std::string> expected;
    };
    // The adjacent literals ("a\xFF" "b") keep the hex escape from swallowing the letter after it.
    // Charset names match without regard to case, and a UTF-8 byte order mark is dropped. Bytes
    // invalid in the charset become replacement-character bytes. An unknown or empty charset gives
    // nullopt rather than the raw bytes.
    const Case cases[] = {
        {"\xBB\xF9\xBD\xF0", "GBK", "基金"},
        {"\xBB\xF9\xBD\xF0", "gb2312", "基金"},
        {"\xB0\xF2\xAA\xF7", "big5", "基金"},
        {"caf\xE9", "iso-8859-1", "café"},
        {"\xEF\xBB\xBF基金", "UTF-8", "基金"},
        {"a\xFF"
         "b",
         "utf-8",
         "a\xEF\xBF\xBD"
         "b"},
        {"a\xFF", "shift_jis", "a\xEF\xBF\xBD"},
        {"abc", "no-such-charset", std::nullopt},
        {"abc", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeCharset(c.bytes, c.charset), c.expected) << c.charset;
    }
}

} // namespace
} // namespace fs
