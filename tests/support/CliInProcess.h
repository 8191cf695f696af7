#pragma once

#include "cli/CliCommands.h"

#include <sstream>
#include <string>
#include <vector>

namespace fs::test {

// `fundscorer-cli <words>` run in this process (words[0] is the program's
// name), `out` and `err` emptied first and holding what it printed.
inline int RunCliWords(std::vector<std::string> words, std::ostringstream& out, std::ostringstream& err) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    out.str("");
    err.str("");
    return cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
}

} // namespace fs::test
