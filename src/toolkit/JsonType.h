#pragma once

#include <cstdint>

namespace fs {

// The kinds of JsonDocument nodes. A number written with a point, an
// exponent or a sign after its first character is a Double, any other an
// Integer; both keep the text they were written with.
enum class JsonType : std::uint8_t {
    Null = 0,
    Double = 1,
    Integer = 2,
    Bool = 3,
    String = 4,
    Array = 5,
    Object = 6,
};

} // namespace fs
