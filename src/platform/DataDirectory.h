#pragma once

#include <string>
#include <string_view>

namespace fs {

// The folder that holds the settings, the code file, the fund tables, exports
// and logs: an explicit override (the command line's --home), else
// $FUNDSCORER_HOME, else the program's own folder when writable, else the
// per-user data location. Created when missing. UTF-8 path, no trailing slash.
std::string DataDirectory();

// Used by `--home`; an empty text removes the override.
void SetDataDirectoryOverride(std::string path);

// DataDirectory() + "/" + name.
std::string DataFilePath(std::string_view name);

// The folder of the running executable.
std::string ProgramDirectory();

// Where a shipped resource (sound cue, picture) is found: beside the
// executable, in its resources/ folder, or in the installed share folder.
// Empty when none of them has it.
std::string ResourcePath(std::string_view name);

} // namespace fs
