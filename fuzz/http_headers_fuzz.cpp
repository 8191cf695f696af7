// Feeds arbitrary bytes to the header and cookie routines of the request code
// and checks what must hold for every input.
#include "FuzzChecks.h"
#include "toolkit/HttpHeaders.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // A zero byte splits the input into two texts for the two-argument routines.
    const auto [first, second] = fuzz::SplitAtZero(input);

    const std::string normalized = fs::NormalizeHeaderNames(first);
    Require(fs::NormalizeHeaderNames(normalized) == normalized);
    Require(normalized.substr(0, 2) != "\r\n" &&
            (normalized.size() < 2 || normalized.substr(normalized.size() - 2) != "\r\n"));
    for (const std::string_view line : fs::http::Split(normalized, "\r\n")) {
        Require(normalized.empty() || line.find(':') != std::string_view::npos);
    }

    // Merged cookies: none deleted, none twice.
    const std::string merged = fs::MergeCookies(first, second);
    const auto entries = fs::http::Split(merged, "; ");
    for (std::size_t i = 0; i < entries.size() && !merged.empty(); ++i) {
        Require(entries[i].size() < 8 || entries[i].substr(entries[i].size() - 8) != "=deleted");
        for (std::size_t j = 0; j < i; ++j) {
            Require(entries[i] != entries[j]);
        }
    }

    const std::string collected = fs::CollectSetCookies(first);
    Require(collected.size() <= first.size());

    const std::string value = fs::HeaderValue(first, second);
    Require(value.size() <= first.size());

    const fs::UrlComponents parts = fs::UrlParts(first);
    Require(!parts.path.empty() && parts.path.front() == '/');
    Require(parts.host.find(':') == std::string::npos && parts.host.find('/') == std::string::npos);
    return 0;
}
