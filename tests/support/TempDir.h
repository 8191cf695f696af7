#pragma once

#include <QTemporaryDir>
#include <string>

namespace fs::test {

// A scratch directory removed with the object; path() is UTF-8.
class TempDir {
public:
    TempDir();
    std::string path() const;
    std::string file(const std::string& name) const;
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

private:
    QTemporaryDir dir_;
};

} // namespace fs::test
