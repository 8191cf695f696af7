#pragma once

#include "toolkit/JsonTree.h"

#include <cstddef>

namespace fs {

struct JsonParseOutcome {
    int code = 0;             // 0, or one of the JsonParseCode errors
    std::size_t position = 0; // byte offset in the parsed text
};

// Parses tree.text[begin, begin + length) in place (escapes are decoded
// where they stand, so value and key texts are views of that copy) into
// `root`, which must be an empty container. Containers are kept on an
// explicit frame stack, so nesting depth is bounded by memory, not by the
// call stack. On failure `root` may hold partial content; the caller empties
// it.
JsonParseOutcome ParseJsonInto(JsonTree& tree, JsonNodeId root, std::uint32_t begin, std::uint32_t length,
                               bool decodeUnicodeEscapes);

} // namespace fs
