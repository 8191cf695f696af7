/*
 * Maps the command line to one subcommand. Global options in front of the command are consumed
 * first: help prints the usage, and --home sets the data directory override. The first remaining
 * word is then looked up by exact name in a fixed table, and the words after it go to that row's
 * function, whose return value becomes the exit code. Help exits 0 and any usage mistake exits 2
 * with the usage on standard error. Adding a row to kCommands is enough for a command to be
 * dispatched and listed in the usage.
 */
#include "cli/CliCommands.h"

#include "platform/DataDirectory.h"

#include <cstring>
#include <ostream>

namespace fs::cli {

namespace {

// One dispatch row: the word compared with the command line, the line the usage prints for it, and
// the function run with the words that follow.
struct Command {
    const char* name;
    const char* summary;
    int (*run)(const Arguments&, std::ostream&, std::ostream&);
};

// The usage lists the rows in this order; lookup stops at the first row whose name matches, so a
// second row with the same name would never run.
constexpr Command kCommands[] = {
    {"score", "score seven period returns with the default weights", &RunScoreCommand},
    {"rank", "list the funds of the ranked table by composite score", &RunRankCommand},
    {"classes", "a fund's share classes and how long to hold A rather than C", &RunClassesCommand},
    {"download", "download the fund market into both fund tables", &RunDownloadCommand},
    {"held-funds", "list the funds held on a saved trading-site page", &RunHeldFundsCommand},
    {"portfolio", "price the saved holdings of jj.txt and total them", &RunPortfolioCommand},
    {"cloud", "strategies, chat, popularity, rank upload and refresh on the cloud database",
     &RunCloudCommand},
    {"history", "a fund's rank and composite on every archived day", &RunHistoryCommand},
    {"moves", "funds that entered, left, rose and fell since the previous archived day", &RunMovesCommand},
    {"explain", "how a fund's score and amplitude come about; --band for its rank band", &RunExplainCommand},
    {"backtest", "would the top funds of each archived day have beaten the archived market",
     &RunBacktestCommand},
    {"profile", "fill the profile columns of the ranking (or given funds) from the services",
     &RunProfileCommand},
    {"holdings", "the stocks funds hold, with --diagnose their diagnosis and sums", &RunHoldingsCommand},
    {"rating", "a stock's analyst ratings and their score, --png the rating chart", &RunRatingCommand},
    {"trend", "a fund's last 180 net values and averages, --png the trend chart", &RunTrendCommand},
    {"estimate", "today's change of funds from their holdings; --report how accurate the estimates were",
     &RunEstimateCommand},
    {"alerts", "alert rules, their check, the alert log and the systemd timer", &RunAlertsCommand},
};

// Writes to whichever stream it is given: standard output when help is asked for, standard error
// after a mistake.
void PrintUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli [--home DIR] <command> [arguments]\n\n"
           "The data directory is DIR, else $FUNDSCORER_HOME, else the program's folder\n"
           "when writable, else ~/.local/share/fundscorer.\n\nCommands:\n";
    for (const Command& command : kCommands) {
        out << "  " << command.name << "\t" << command.summary << "\n";
    }
    out << "\nRun 'fundscorer-cli <command> --help' for a command's arguments.\n";
}

} // namespace

// Checks every argument, not only those before the command, so `trend CODE --png` counts; the
// comparison is exact, so a form such as "--png=x" does not.
bool CliDrawsPictures(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0) {
            return true;
        }
    }
    return false;
}

int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    // Global options come before the command.
    while (!args.empty() && args.front().rfind("--", 0) == 0) {
        if (args.front() == "--help" || args.front() == "-h") {
            PrintUsage(out);
            return 0;
        }
        // The option and its directory are both removed before looping again, so several --home
        // options may appear and the last one wins: `--home /a --home /b score` sets /b and leaves
        // {"score"}.
        if (args.front() == "--home") {
            if (args.size() < 2) {
                err << "fundscorer-cli: --home needs a directory\n";
                return 2;
            }
            SetDataDirectoryOverride(args[1]);
            args.erase(args.begin(), args.begin() + 2);
            continue;
        }
        err << "fundscorer-cli: unknown option '" << args.front() << "'\n";
        PrintUsage(err);
        return 2;
    }
    // Reached when the line held nothing but options, e.g. only `--home DIR`: there is no command
    // to run.
    if (args.empty()) {
        PrintUsage(err);
        return 2;
    }
    for (const Command& command : kCommands) {
        if (args.front() == command.name) {
            // Copies the words after the command name, e.g. `rank --top 5` hands the command
            // {"--top", "5"}.
            const Arguments rest(args.begin() + 1, args.end());
            return command.run(rest, out, err);
        }
    }
    err << "fundscorer-cli: unknown command '" << args.front() << "'\n";
    PrintUsage(err);
    return 2;
}

} // namespace fs::cli
