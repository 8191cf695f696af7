/*
 * Maps names to paths inside a temporary folder and writes or reads whole files there as raw
 * bytes.
 */
#include "TempDir.h"

#include <fstream>
#include <iterator>

namespace fs::test {

TempDir::TempDir() = default;

std::string TempDir::path() const { return dir_.path().toStdString(); }

std::string TempDir::file(const std::string& name) const { return path() + "/" + name; }

void TempDir::write(const std::string& name, const std::string& bytes) const {
    // Truncation replaces any earlier content. read returns an empty string when the file cannot
    // be opened.
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace fs::test
