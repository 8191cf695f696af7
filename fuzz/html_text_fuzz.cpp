// Feeds arbitrary bytes to the HTML text extraction and checks what must
// hold for every input.
#include "FuzzChecks.h"
#include "toolkit/HtmlText.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string text = fs::HtmlToPlainText(input);

    // Every LF belongs to a CR LF, and no line starts or ends with a blank
    // that collapsing should have removed (text in <pre> may keep them).
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        Require(at > 0 && text[at - 1] == '\r');
    }
    std::string lower(input);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const bool preformatted =
        lower.find("<pre") != std::string::npos || lower.find("<listing") != std::string::npos ||
        lower.find("<xmp") != std::string::npos || lower.find("<plaintext") != std::string::npos;
    if (!preformatted && !text.empty()) {
        Require(text.front() != ' ' && text.back() != ' ');
        Require(text.find("  ") == std::string::npos);
        Require(text.find(" \r\n") == std::string::npos && text.find("\r\n ") == std::string::npos);
        Require(text.find(" \t") == std::string::npos && text.find("\t ") == std::string::npos);
    }
    return 0;
}
