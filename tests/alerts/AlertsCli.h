#pragma once

#include "support/CliInProcess.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs::alerts::test {

// `fundscorer-cli alerts <words>` in this process, its output kept.
struct AlertsCli {
    std::ostringstream out;
    std::ostringstream err;

    int Run(std::vector<std::string> words) {
        words.insert(words.begin(), {"fundscorer-cli", "alerts"});
        return fs::test::RunCliWords(std::move(words), out, err);
    }
};

} // namespace fs::alerts::test
