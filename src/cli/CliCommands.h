#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace fs::cli {

// Every subcommand takes its own arguments (without the program and command
// names) and writes to the given streams; the result is the exit code.
using Arguments = std::vector<std::string>;

int RunScoreCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunRankCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunClassesCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunDownloadCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunHeldFundsCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunPortfolioCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunCloudCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunHistoryCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunMovesCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunExplainCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunBacktestCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunProfileCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunHoldingsCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunRatingCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunTrendCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunAlertsCommand(const Arguments& args, std::ostream& out, std::ostream& err);

int RunEstimateCommand(const Arguments& args, std::ostream& out, std::ostream& err);

// After every archived download the alert rules run and notify the desktop.
void InstallAlertListener();

// True when the command line asks for a picture (--png): the chart texts
// then need a QGuiApplication.
bool CliDrawsPictures(int argc, char** argv);

// The whole command line: dispatches to the subcommands.
int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace fs::cli
