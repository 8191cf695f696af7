#pragma once

#include <string>
#include <string_view>

namespace fs {

// Replaces the file at `path` (UTF-8) with `bytes` through a temporary file
// renamed over it, so a crash or a full disk never leaves half a file: on any
// failure the old file stays as it was and the result is false.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace fs
