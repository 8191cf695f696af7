#pragma once

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace fs::bench {

// A fresh folder under the system's temporary folder for one benchmark's
// files, removed with everything in it when the benchmark ends.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fundscorer-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string(".");
    }
    ~ScratchFolder() {
        std::error_code error;
        if (path_ != ".") {
            std::filesystem::remove_all(path_, error);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace fs::bench
