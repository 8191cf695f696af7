#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace fuzz {

// Stops the run as a crash, so libFuzzer keeps the input that broke a rule.
inline void Require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// The input cut at its first zero byte into two texts (the second empty when
// there is none), for routines that take two.
inline std::pair<std::string_view, std::string_view> SplitAtZero(std::string_view input) {
    const std::size_t split = input.find('\0');
    return {input.substr(0, split),
            split == std::string_view::npos ? std::string_view{} : input.substr(split + 1)};
}

} // namespace fuzz
