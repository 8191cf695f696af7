#pragma once

#include "cli/CliCommands.h"

#include <sstream>
#include <string>
#include <vector>

namespace fs::alerts::test {

// `fundscorer-cli alerts <words>` in this process, its output kept.
struct AlertsCli {
    std::ostringstream out;
    std::ostringstream err;

    int Run(std::vector<std::string> words) {
        words.insert(words.begin(), {"fundscorer-cli", "alerts"});
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        out.str("");
        err.str("");
        return cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
    }
};

} // namespace fs::alerts::test
