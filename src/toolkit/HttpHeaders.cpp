/*
 * Takes apart CR LF header blocks, "; "-separated cookie lists and URLs with plain string_view
 * slicing and ASCII-only case folding. Split, Trim and the case-insensitive comparisons in the
 * inner http namespace do the low-level work. NormalizeHeaderNames, CollectSetCookies and
 * HeaderValue cut a block into lines with Split and handle each line on its own, MergeCookies
 * combines two cookie lists, and UrlParts splits an address into host, port and path. Every
 * function depends only on its arguments, and the views that Split returns point into the caller's
 * text, so that text must outlive them.
 */
#include "toolkit/HttpHeaders.h"

#include "toolkit/TextHelpers.h"

#include <algorithm>
#include <charconv>

namespace fs {

namespace http {

namespace {
// ASCII only: bytes outside A to Z, including every byte of a multi-byte UTF-8 character, pass
// through unchanged.
char LowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char UpperChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

// Each search restarts just past the last separator found, so "a; ; b" split on "; " gives "a", ""
// and "b", and a text that ends in the separator yields a trailing empty piece. An empty separator
// returns the whole text as one piece, because an empty pattern would match again at the same
// position on every round.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

// The sizes are compared first, so std::equal never reads past the end of b.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerChar(x) == LowerChar(y); });
}

// std::search returns text.begin() for an empty part, which equals text.end() when text is empty
// as well; the part.empty() clause makes an empty part count as contained in that case too.
bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char x, char y) { return LowerChar(x) == LowerChar(y); }) != text.end() ||
           part.empty();
}

std::string_view Trim(std::string_view text) {
    return TrimAny(text, " \t\r\n");
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerChar);
    return lower;
}

// The key is searched for anywhere in the block, values included, so key "Accept" also matches
// inside "X-Accept-Foo: 1" and then the line is not appended.
void AppendUnlessPresent(std::string& block, std::string_view key, std::string_view line) {
    if (!ContainsIgnoringCase(block, key)) {
        block += line;
    }
}

bool HasHeaderNamed(const std::vector<std::string>& lines, std::string_view name) {
    return std::any_of(lines.begin(), lines.end(), [name](const std::string& line) {
        // A line without a colon keeps all of its text, because substr(0, npos) takes the whole
        // line, and that trimmed text is compared as the name.
        return EqualsIgnoringCase(Trim(std::string_view(line).substr(0, line.find(':'))), name);
    });
}

std::string CapitalizeHeaderName(std::string_view name) {
    std::string capitalized(name);
    bool atPartStart = true;
    for (char& c : capitalized) {
        if (atPartStart) {
            c = UpperChar(c);
        }
        // A letter is raised only at the start and right after a hyphen: "x-forwarded-for" becomes
        // "X-Forwarded-For".
        atPartStart = c == '-';
    }
    return capitalized;
}

} // namespace http

std::string NormalizeHeaderNames(std::string_view block) {
    std::string normalized;
    // Only CR LF separates lines, so a bare LF stays inside a line.
    for (const std::string_view line : http::Split(block, "\r\n")) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        if (!normalized.empty()) {
            normalized += "\r\n";
        }
        normalized += http::CapitalizeHeaderName(line.substr(0, colon));
        // substr(colon) keeps the colon and the value exactly as they were.
        normalized += line.substr(colon);
    }
    return normalized;
}

namespace {

std::vector<std::string_view> CookieEntries(std::string_view list) {
    std::vector<std::string_view> entries;
    // Entries are split on "; " exactly and empty ones are dropped: "a=1; ; b=2" gives "a=1" and
    // "b=2", while "a=1;b=2" stays a single entry.
    for (const std::string_view entry : http::Split(list, "; ")) {
        if (!entry.empty()) {
            entries.push_back(entry);
        }
    }
    return entries;
}

std::string_view CookieName(std::string_view entry) {
    // An entry without '=' is its name in full.
    return http::Trim(entry.substr(0, entry.find('=')));
}

std::string Join(const std::vector<std::string_view>& entries) {
    std::string joined;
    for (const std::string_view entry : entries) {
        if (!joined.empty()) {
            joined += "; ";
        }
        joined += entry;
    }
    return joined;
}

// A list whose last entry ends in ";" (as "a=1;") still splits into whole entries.
std::string PreparedCookieList(std::string_view list) {
    std::string prepared(http::Trim(list));
    // The list is trimmed first, so "a=1; " also arrives here as "a=1;". The added space turns
    // that final ';' into a separator, and the list splits into "a=1" plus an empty piece that
    // CookieEntries drops.
    if (!prepared.empty() && prepared.back() == ';') {
        prepared += ' ';
    }
    return prepared;
}

} // namespace

std::string MergeCookies(std::string_view sent, std::string_view received) {
    const std::string sentList = PreparedCookieList(sent);
    const std::string receivedList = PreparedCookieList(received);
    // The entries are views into sentList and receivedList, which stay alive until Join copies
    // them.
    const std::vector<std::string_view> receivedEntries = CookieEntries(receivedList);

    std::vector<std::string_view> combined = receivedEntries;
    for (const std::string_view cookie : CookieEntries(sentList)) {
        const std::string_view name = CookieName(cookie);
        // Cookie names are compared exactly, with case, unlike header names.
        const bool setByServer =
            std::any_of(receivedEntries.begin(), receivedEntries.end(),
                        [name](std::string_view entry) { return CookieName(entry) == name; });
        if (!setByServer) {
            combined.push_back(cookie);
        }
    }

    // Example: sent "sid=1; lang=en" and received "sid=deleted; t=2" combine to "sid=deleted",
    // "t=2", "lang=en". The sent sid was shadowed by the received one, and the deleted entry is
    // then dropped, giving "t=2; lang=en".
    constexpr std::string_view kDeleted = "=deleted";
    std::vector<std::string_view> kept;
    for (const std::string_view entry : combined) {
        const bool deleted =
            entry.size() >= kDeleted.size() && entry.substr(entry.size() - kDeleted.size()) == kDeleted;
        // Repeats are found by comparing whole entries, so "a=1" twice is kept once, but "a=1" and
        // "a=2" both stay.
        if (!deleted && std::find(kept.begin(), kept.end(), entry) == kept.end()) {
            kept.push_back(entry);
        }
    }
    return Join(kept);
}

std::string CollectSetCookies(std::string_view rawHeaders) {
    constexpr std::string_view kMarker = "Set-Cookie:";
    std::string cookies;
    for (const std::string_view line : http::Split(rawHeaders, "\r\n")) {
        const std::size_t nameEnd = line.find(": ");
        // The name before ": " must be exactly "Set-Cookie", with case; "set-cookie: a=1" is
        // skipped.
        if (nameEnd == std::string_view::npos || line.substr(0, nameEnd) != "Set-Cookie") {
            continue;
        }
        std::string value;
        // A line without ';' has no attributes. Splitting on the marker and joining the pieces
        // back removes the marker, and the trim leaves the pair: "Set-Cookie: a=1" gives "a=1".
        if (line.find(';') == std::string_view::npos) {
            for (const std::string_view piece : http::Split(line, kMarker)) {
                value += piece;
            }
            value = std::string(http::Trim(value));
        } else {
            // With a ';' present, the value runs from after the marker to the next ';':
            // "Set-Cookie: a=1; Path=/" gives "a=1". When no ';' follows the marker, the value is
            // empty.
            const std::size_t start = line.find(kMarker) + kMarker.size();
            const std::size_t end = line.find(';', start);
            value = end == std::string_view::npos ? std::string()
                                                  : std::string(http::Trim(line.substr(start, end - start)));
        }
        // Every value, even an empty one, is followed by "; ", and the last such separator is cut
        // off below; with no Set-Cookie lines the result stays empty.
        cookies += value;
        cookies += "; ";
    }
    if (cookies.size() >= 2) {
        cookies.resize(cookies.size() - 2);
    }
    return cookies;
}

std::string HeaderValue(std::string_view block, std::string_view name) {
    for (const std::string_view line : http::Split(block, "\r\n")) {
        // The prefix test is case-sensitive and also accepts longer names. Name "Content" stops at
        // "Content-Type: text/html" and returns empty there, because that line holds no "Content:
        // ".
        if (line.substr(0, name.size()) != name) {
            continue;
        }
        const std::string marker = std::string(name) + ": ";
        // rfind takes the last occurrence, so when a value itself contains "Name: ", only the text
        // after that later occurrence is returned.
        const std::size_t found = line.rfind(marker);
        return found == std::string_view::npos ? std::string()
                                               : std::string(line.substr(found + marker.size()));
    }
    return {};
}

UrlComponents UrlParts(std::string_view url) {
    // The trailing '/' is appended so that even a host-only URL has a '/' to end the host at.
    std::string lower = http::Lower(url);
    if (lower.empty() || lower.back() != '/') {
        lower += '/';
    }
    if (lower.rfind("https://", 0) != 0 && lower.find("http://") == std::string::npos) {
        lower.insert(0, "http://");
    }
    const std::string_view scheme = lower.rfind("https://", 0) == 0 ? "https://" : "http://";
    const std::size_t hostStart = lower.find(scheme) + scheme.size();
    // hostEnd always finds a '/', since one was appended.
    const std::size_t hostEnd = lower.find('/', hostStart);
    const std::string hostAndPort = lower.substr(hostStart, hostEnd - hostStart);

    UrlComponents parts;
    // The host ends at the first colon, while the port is read after the last one.
    parts.host = hostAndPort.substr(0, hostAndPort.find(':'));
    const std::size_t lastColon = hostAndPort.rfind(':');
    if (lastColon == std::string::npos) {
        parts.port = http::Lower(url.substr(0, 5)) == "https" ? 443 : 80;
    } else {
        // Digits only, as far as they go; anything else counts as 0.
        const std::string_view digits = std::string_view(hostAndPort).substr(lastColon + 1);
        int port = 0;
        // from_chars writes nothing when no digit starts the text or the number is out of range,
        // so port stays 0 in both cases: "host:" gives 0, "host:8080x" gives 8080.
        std::from_chars(digits.data(), digits.data() + digits.size(), port);
        parts.port = port;
    }

    parts.path = "/";
    const std::string lowerUrl = http::Lower(url);
    const std::size_t hostAt = parts.host.empty() ? 0 : lowerUrl.find(parts.host);
    if (hostAt != std::string::npos) {
        const std::size_t slash = url.find('/', hostAt);
        if (slash != std::string_view::npos) {
            parts.path = std::string(url.substr(slash));
        }
    }
    return parts;
}

} // namespace fs
