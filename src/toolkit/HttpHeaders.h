#pragma once

#include <string>
#include <string_view>
#include <vector>

// The header and cookie routines the request operations share.
//
// A header block is a text of "Name: value" lines separated by CR LF. A
// cookie list is a text of name=value pairs separated by "; ". Letters are
// compared and changed as ASCII only.
namespace fs {

// Every header name raised to capitals at its start and after each "-"
// (content-type becomes Content-Type; letters are never lowered, so aCCEPT
// becomes ACCEPT). Lines without ":" are dropped, empty ones included; the
// lines are joined with CR LF, without a trailing one.
std::string NormalizeHeaderNames(std::string_view block);

// The cookies a server set, merged with those that were sent: every received
// cookie in server order, then each sent cookie whose name the server did not
// set. Cookies whose value the server set to "deleted" are gone, and exact
// repeats are kept once.
std::string MergeCookies(std::string_view sent, std::string_view received);

// The name=value pairs of the Set-Cookie lines of raw response headers, in
// order, joined with "; ". Attributes (path, expiry…) are dropped. Only lines
// named exactly "Set-Cookie" count.
std::string CollectSetCookies(std::string_view rawHeaders);

// The value of the first line of the block that starts with `name`: the text
// after the last "name: " in that line (empty when it has none). Empty when
// no line starts with the name.
std::string HeaderValue(std::string_view block, std::string_view name);

struct UrlComponents {
    std::string host; // lower case, without port
    int port = 80;
    std::string path; // path and query as the caller wrote them, at least "/"
};

// Host, port and path of an address the way the program has always split
// them: a missing scheme means http, the port defaults to 443 for https and
// 80 otherwise, and the path keeps its query.
UrlComponents UrlParts(std::string_view url);

// Small text routines of the request code.
namespace http {
// Every piece between separators, empty pieces included.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator);
bool ContainsIgnoringCase(std::string_view text, std::string_view part);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// Without leading and trailing spaces, tabs, CR and LF.
std::string_view Trim(std::string_view text);
std::string Lower(std::string_view text);
// Appends `line` to the block unless the block contains `key` anywhere
// (compared without case), the way default headers are added.
void AppendUnlessPresent(std::string& block, std::string_view key, std::string_view line);
// True when one of the "Name: value" lines has that name (without case).
bool HasHeaderNamed(const std::vector<std::string>& lines, std::string_view name);
} // namespace http

} // namespace fs
