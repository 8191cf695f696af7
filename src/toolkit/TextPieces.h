#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fs {

// The pieces of a text between separators, empty pieces included: a page's
// lines split at "\r\n", a record's fields at ",". A text without the
// separator is one piece.
std::vector<std::string> SplitPieces(std::string_view text, std::string_view separator);

} // namespace fs
