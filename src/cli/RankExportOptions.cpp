/*
 * Handles the rank command's file outputs. TakeRankExportOption is offered each argument and
 * claims --export, --dir and --write-top, storing their values in RankExportOptions. Once all
 * arguments are read, CheckRankExportOptions refuses --dir without --write-top. RunRankExports
 * then writes the requested files from the filled list and prints each path written. Every message
 * carries the command's prefix and goes to err.
 */
#include "cli/RankExportOptions.h"

#include "lists/FundList.h"
#include "lists/ListExport.h"
#include "lists/RankingTextFile.h"

#include <QDateTime>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <charconv>
#include <ostream>
#include <string_view>

namespace fs::cli {

namespace {

constexpr const char* kPrefix = "fundscorer-cli rank: ";

// Accepts an optional leading '+' followed by digits. '+12' gives 12 and '0' gives 0; '', '+',
// '12x', '-3' and values beyond int64 all give nullopt.
std::optional<std::int64_t> ParseCount(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

// The value after the option at args[i]; nullopt (explained) when missing
// or empty.
std::optional<std::string> ValueOf(const Arguments& args, std::size_t& i, const char* what,
                                   std::ostream& err) {
    // An empty next argument is refused as well, so --export "" can't name an empty file. i
    // advances only when a value is taken.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        err << kPrefix << args[i] << " needs " << what << "\n";
        return std::nullopt;
    }
    return args[++i];
}

std::string DesktopFolder() {
    // encodeName turns the Qt path into the local 8-bit file-name encoding before it becomes a
    // std::string.
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)).toStdString();
}

} // namespace

OptionOutcome TakeRankExportOption(const Arguments& args, std::size_t& i, RankExportOptions& options,
                                   std::ostream& err) {
    const std::string& option = args[i];
    if (option == "--export") {
        // A failed value leaves exportFile as nullopt, which also drops an earlier --export; the
        // Refused result stops the run anyway.
        options.exportFile = ValueOf(args, i, "a file name", err);
        return options.exportFile ? OptionOutcome::Taken : OptionOutcome::Refused;
    }
    if (option == "--dir") {
        options.topDirectory = ValueOf(args, i, "a folder", err);
        return options.topDirectory ? OptionOutcome::Taken : OptionOutcome::Refused;
    }
    if (option == "--write-top") {
        const std::optional<std::string> value = ValueOf(args, i, "a number", err);
        if (!value) {
            return OptionOutcome::Refused;
        }
        // Negatives and non-digits are refused here, while 0 passes through as a count.
        options.topCount = ParseCount(*value);
        if (!options.topCount) {
            err << kPrefix << "'" << *value << "' is not a count of funds\n";
            return OptionOutcome::Refused;
        }
        return OptionOutcome::Taken;
    }
    return OptionOutcome::NotMine;
}

bool CheckRankExportOptions(const RankExportOptions& options, std::ostream& err) {
    if (options.topDirectory && !options.topCount) {
        err << kPrefix << "--dir goes with --write-top\n";
        return false;
    }
    return true;
}

void PrintRankExportUsage(std::ostream& out) {
    out << "  --export FILE  save the list as the window's 导出Excel does: an Excel\n"
           "                 workbook when FILE ends in .xlsx, else the HTML table in GBK\n"
           "                 that spreadsheet programs open (.xls)\n"
           "  --write-top N  write the first N funds to 今日基金排行_<yyyyMMddHHmmss>.txt\n"
           "                 (GBK), as 写出基金列表N个 does\n"
           "  --dir DIR      the folder of that file; the desktop folder by default\n"
           "With --export or --write-top the list is not printed; the paths written are.\n";
}

int RunRankExports(const FundList& list, const RankExportOptions& options, std::ostream& out,
                   std::ostream& err) {
    int exitCode = 0;
    if (options.exportFile) {
        // An empty list is refused before ExportList is called, so no empty file is written. The
        // --write-top part below still runs independently.
        if (list.rowCount() == 0) {
            err << kPrefix << "the list is empty; nothing exported to " << *options.exportFile << "\n";
            exitCode = 1;
        } else if (!ExportList(list, *options.exportFile)) {
            err << kPrefix << "cannot write " << *options.exportFile << "\n";
            exitCode = 1;
        } else {
            out << *options.exportFile << "\n";
        }
    }
    if (options.topCount) {
        // Without --dir the desktop folder is used. An empty returned path means the text file
        // could not be written.
        const std::string folder = options.topDirectory ? *options.topDirectory : DesktopFolder();
        const std::string path =
            WriteRankingTextFile(list, *options.topCount, folder, QDateTime::currentDateTime());
        if (path.empty()) {
            err << kPrefix << "cannot write the ranking file into " << folder << "\n";
            exitCode = 1;
        } else {
            out << path << "\n";
        }
    }
    // A failure of either file gives 1 even when the other was written, and a broken out stream
    // also gives 1.
    return out.good() ? exitCode : 1;
}

} // namespace fs::cli
