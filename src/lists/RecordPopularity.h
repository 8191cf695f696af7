#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

// The codes a saved code file contributes to the popularity ranking: every
// line cut to its first six characters, empty lines as empty codes; none at
// all for an empty file or one holding only "\r\n".
std::vector<std::string> PopularityCodesOfCodeFile(std::string_view codeFileText);

// Tells the shared popularity ranking which funds the user keeps. The ranking
// lives in the cloud database: the owner of the connection installs the
// recorder (which must not block the caller); without one this does nothing.
void RecordPopularity(const std::vector<std::string>& codes);

using PopularityRecorder = std::function<void(const std::vector<std::string>& codes)>;
// Installs the recorder RecordPopularity hands the codes to; an empty one
// removes it. Call on the thread that saves lists.
void SetPopularityRecorder(PopularityRecorder recorder);

} // namespace fs
