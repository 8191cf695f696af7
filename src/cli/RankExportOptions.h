#pragma once

#include "cli/CliCommands.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace fs {
class FundList;
}

namespace fs::cli {

// The rank command's file outputs, for users who rank on a schedule:
//   --export FILE          the ranking list as the window's "导出Excel" saves
//                          it (a workbook for a name ending in .xlsx, else
//                          the HTML table in GBK);
//   --write-top N          the text file of "写出基金列表N个";
//   --dir DIR              the folder of that text file (the desktop folder
//                          by default).
// With either output the list is not printed; the paths written are.
struct RankExportOptions {
    std::optional<std::string> exportFile;
    std::optional<std::int64_t> topCount;
    std::optional<std::string> topDirectory;

    bool any() const { return exportFile.has_value() || topCount.has_value(); }
};

enum class OptionOutcome { NotMine, Taken, Refused };

// Reads the option at args[i], moving i onto its value when it takes one.
// NotMine leaves everything as it was; Refused has explained itself on err.
OptionOutcome TakeRankExportOption(const Arguments& args, std::size_t& i, RankExportOptions& options,
                                   std::ostream& err);

// Once every argument is read: --dir needs --write-top. False with the
// reason on err.
bool CheckRankExportOptions(const RankExportOptions& options, std::ostream& err);

// The usage lines of these options.
void PrintRankExportUsage(std::ostream& out);

// Writes what the options ask for from the filled ranking list, each path
// written on its own line of out. The exit code: 0, or 1 when a file could
// not be written (an empty list exports nothing).
int RunRankExports(const FundList& list, const RankExportOptions& options, std::ostream& out,
                   std::ostream& err);

} // namespace fs::cli
