#pragma once

#include "toolkit/JsonDocument.h"
#include "toolkit/JsonTree.h"

#include <string>

namespace fs {

// Appends the node at `id` as JSON text. Numbers, null and bools are written
// with the text they were parsed with; strings always in double quotes.
// Works without recursion, so any depth the parser accepted can be written.
void WriteJson(const JsonTree& tree, JsonNodeId id, JsonFormat format, std::string& out);

} // namespace fs
