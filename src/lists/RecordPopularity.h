#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fs {

// The codes a saved code file contributes to the popularity ranking: every
// line cut to its first six characters, empty lines as empty codes; none at
// all for an empty file or one holding only "\r\n".
std::vector<std::string> PopularityCodesOfCodeFile(std::string_view codeFileText);

// Tells the shared popularity ranking which funds the user keeps. The ranking
// lives in the cloud database; until the program has a cloud connection this
// does nothing, and the callers already call it at the moments they must.
void RecordPopularity(const std::vector<std::string>& codes);

} // namespace fs
