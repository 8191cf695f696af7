#include "cli/CliCommands.h"

#include <ostream>

namespace fs::cli {

int RunScoreCommand(const Arguments&, std::ostream&, std::ostream& err) {
    err << "fundscorer-cli score: not available yet\n";
    return 1;
}

} // namespace fs::cli
