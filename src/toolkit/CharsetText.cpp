/*
 * Turns bytes from pages and service answers into UTF-8 text by a named charset. DecodeCharset
 * sends the GBK family to GbkToUtf8 and UTF-8 to RepairUtf8. Any other name goes through an iconv
 * descriptor opened and closed within the call. DecodeAnswer chooses among these and falls back to
 * GBK. MetaCharset, ContentTypeCharset and AnswerStatusCode read a page or header block to supply
 * that charset name and the status.
 */
#include "toolkit/CharsetText.h"

#include "toolkit/Encoding.h"
#include "toolkit/HttpHeaders.h"
#include "toolkit/RegexMatcher.h"
#include "toolkit/TextHelpers.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>

namespace fs {

namespace {

// Appended once for each sequence iconv cannot decode.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Matches exact names only, so the caller must lower-case the name first.
bool IsGbkFamily(const std::string& lowerName) {
    for (const std::string_view name : {"gbk", "gb2312", "gb18030", "cp936", "x-gbk", "windows-936"}) {
        if (lowerName == name) {
            return true;
        }
    }
    return false;
}

// Owns one descriptor converting the named set to UTF-8. iconv_open signals failure with
// (iconv_t)-1, which Valid tests and the destructor leaves unclosed.
class IconvHandle {
public:
    explicit IconvHandle(const std::string& from) : handle_(iconv_open("UTF-8", from.c_str())) {}
    ~IconvHandle() {
        if (Valid()) {
            iconv_close(handle_);
        }
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return handle_; }

private:
    iconv_t handle_;
};

// Converts through a 4096-byte buffer in rounds. Each iconv call appends whatever it wrote before
// the result is checked, so output from a call that stops on a bad byte is kept. E2BIG only means
// the buffer filled, and the loop goes on.
std::string DecodeWithIconv(iconv_t converter, std::string_view bytes) {
    std::string text;
    std::array<char, 4096> buffer{};
    char* input = const_cast<char*>(bytes.data());
    std::size_t inputLeft = bytes.size();
    while (inputLeft > 0) {
        char* output = buffer.data();
        std::size_t outputLeft = buffer.size();
        const std::size_t result = iconv(converter, &input, &inputLeft, &output, &outputLeft);
        text.append(buffer.data(), buffer.size() - outputLeft);
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) {
            continue;
        }
        text += kReplacement;
        if (errno == EINVAL) {
            break; // a sequence cut off at the end
        }
        ++input; // EILSEQ: skip the byte that cannot start a character
        --inputLeft;
        // Resets the conversion state after skipping a byte, so a stateful set restarts cleanly at
        // the next one.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    return text;
}

} // namespace

std::optional<std::string> DecodeCharset(std::string_view bytes, std::string_view charset) {
    const std::string name = http::Lower(http::Trim(charset));
    if (IsGbkFamily(name)) {
        return GbkToUtf8(bytes);
    }
    if (name == "utf-8" || name == "utf8") {
        // The byte order mark is dropped only on this UTF-8 path.
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
            bytes.remove_prefix(3);
        }
        return RepairUtf8(bytes);
    }
    const IconvHandle converter(name);
    // An empty name is refused even when iconv_open accepted it.
    if (name.empty() || !converter.Valid()) {
        return std::nullopt;
    }
    return DecodeWithIconv(converter.Get(), bytes);
}

std::string MetaCharset(std::string_view page) {
    // Only the top of the page: a later "charset=" is text, not a declaration.
    constexpr std::size_t kProbeBytes = 1024;
    RegexMatcher matcher;
    // Reads the first 1024 bytes as GBK so the pattern sees UTF-8 text. The captured name is the
    // run of word characters and hyphens after "charset=" and at most one other character: <meta
    // charset="gb2312"> gives gb2312.
    if (!matcher.Execute(R"(<meta.+?charset=[^\w]?([-\w]+))", GbkToUtf8(page.substr(0, kProbeBytes)))) {
        return {};
    }
    return matcher.SubmatchText(1, 1);
}

std::string ContentTypeCharset(std::string_view headers) {
    for (const std::string_view line : http::Split(headers, "\r\n")) {
        // Compares the first 13 characters, the length of "Content-Type:", without case. The first
        // such line decides the result.
        if (!http::EqualsIgnoringCase(line.substr(0, 13), "Content-Type:")) {
            continue;
        }
        const std::string lower = http::Lower(line);
        const std::size_t at = lower.find("charset=");
        if (at == std::string::npos) {
            return {};
        }
        // at + 8 skips "charset=". The value ends at the first semicolon, blank or quote:
        // "Content-Type: text/html; charset=GBK; x" gives "gbk".
        std::string charset(http::Trim(std::string_view(lower).substr(at + 8)));
        charset = charset.substr(0, charset.find_first_of("; \""));
        return charset;
    }
    return {};
}

int AnswerStatusCode(std::string_view headers) {
    const std::size_t space = headers.find(' ');
    if (!headers.starts_with("HTTP/") || space == std::string_view::npos) {
        return 0;
    }
    // Reads the three characters after the first blank: "HTTP/1.1 404 Not Found" gives 404, and
    // non-digits there give 0 through atoi.
    return std::atoi(std::string(headers.substr(space + 1, 3)).c_str());
}

std::string DecodeAnswer(std::string_view bytes, std::string_view charset) {
    const std::string name = http::Lower(charset);
    if (name == "utf-8" || name == "utf8") {
        return Utf8ToLocalText(bytes);
    }
    // An empty name and the GBK family decode as GBK directly. Other names try DecodeCharset and
    // fall back to GBK only when that name is unknown.
    if (name.empty() || IsGbkFamily(name)) {
        return GbkToUtf8(bytes);
    }
    return DecodeCharset(bytes, name).value_or(GbkToUtf8(bytes));
}

} // namespace fs
