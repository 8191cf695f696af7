#include "cli/CliCommands.h"
#include "cli/RankExportOptions.h"
#include "cli/RankListOptions.h"

#include "app/settings/SettingsFile.h"
#include "fund/FundTable.h"
#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "platform/IniFile.h"
#include "platform/TableStore.h"
#include "ranking/RankingFill.h"

#include <QFileInfo>
#include <QString>

#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

namespace fs::cli {

namespace {

constexpr std::string_view kSettingsSection = "设置";
constexpr std::string_view kLimitKey = "得分排序数量";
constexpr std::int64_t kDefaultLimit = 1000;

void PrintRankUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli rank [--limit N] [--sort HEADING [--ascending]] [--filter N[=...]]...\n"
           "                         [--export FILE] [--write-top N [--dir DIR]]\n\n"
           "Fills the score ranking from the ranked fund table (paixudata.edb in the data\n"
           "directory) and prints it as tab-separated text: one line with the 76 column\n"
           "headings, then one line per fund, cells as the ranking list shows them.\n\n"
           "  --limit N  at most N funds (0 or less still lists one); by default the\n"
           "             settings file's 得分排序数量, 1000 when it has none\n";
    PrintRankExportUsage(out);
    PrintRankListUsage(out);
}

std::optional<std::int64_t> ParseLimit(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

// The limit box's value as the settings file keeps it. A key that is present
// but empty is an empty box, which lists one fund, as the window would.
std::optional<std::int64_t> SettingsLimit(std::ostream& err) {
    const std::string path = SettingsFile::Path();
    const IniFile file = IniFile::Load(path);
    if (!file.IsUsable()) {
        err << "fundscorer-cli rank: cannot read the settings file " << path << "\n";
        return std::nullopt;
    }
    const std::optional<std::string> limit = file.Find(kSettingsSection, kLimitKey);
    return limit ? RankingLimitOf(*limit) : kDefaultLimit;
}

// A cell as one field of a tab-separated line: the separators it might hold
// become blanks.
void WriteField(std::ostream& out, std::string_view cell) {
    for (char c : cell) {
        out << (c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
    }
}

void WriteList(std::ostream& out, const FundList& list) {
    for (int column = 0; column < list.columnCount(); ++column) {
        if (column > 0) {
            out << '\t';
        }
        WriteField(out, list.column(column).heading);
    }
    out << '\n';
    for (int row = 0; row < list.rowCount(); ++row) {
        for (int column = 0; column < list.columnCount(); ++column) {
            if (column > 0) {
                out << '\t';
            }
            WriteField(out, list.cell(row, column));
        }
        out << '\n';
    }
}

// The closing notice on one line.
std::string OneLine(std::string text) {
    std::string line;
    for (char c : text) {
        if (c == '\r') {
            continue;
        }
        line += c == '\n' ? ' ' : c;
    }
    return line;
}

} // namespace

int RunRankCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    std::optional<std::int64_t> limit;
    RankExportOptions exports;
    RankListOptions screening;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            PrintRankUsage(out);
            return 0;
        }
        if (arg == "--limit") {
            if (i + 1 >= args.size()) {
                err << "fundscorer-cli rank: --limit needs a number\n";
                return 2;
            }
            limit = ParseLimit(args[++i]);
            if (!limit) {
                err << "fundscorer-cli rank: '" << args[i] << "' is not a whole number\n";
                return 2;
            }
            continue;
        }
        if (const OptionOutcome outcome = TakeRankExportOption(args, i, exports, err);
            outcome != OptionOutcome::NotMine) {
            if (outcome == OptionOutcome::Refused) {
                return 2;
            }
            continue;
        }
        if (const OptionOutcome outcome = TakeRankListOption(args, i, screening, err);
            outcome != OptionOutcome::NotMine) {
            if (outcome == OptionOutcome::Refused) {
                return 2;
            }
            continue;
        }
        err << "fundscorer-cli rank: unknown argument '" << arg << "'\n";
        PrintRankUsage(err);
        return 2;
    }
    if (!CheckRankExportOptions(exports, err) || !CheckRankListOptions(screening, err)) {
        return 2;
    }
    if (!limit) {
        limit = SettingsLimit(err);
        if (!limit) {
            return 1;
        }
    }

    FundListColumns::Initialise();
    FundList list(RankingListLayout());
    const std::string path = FundTable::RankedPath();
    if (QFileInfo::exists(QString::fromStdString(path))) {
        TableStore store;
        if (!FundTable::Open(store, path)) {
            err << "fundscorer-cli rank: cannot open the ranked table " << path << "\n";
            return 1;
        }
        const RankingFillResult result = RankingFill(list, store, *limit);
        err << OneLine(RankingFillNotice(result)) << "\n";
    } else {
        // Listing nothing needs no empty table file left behind.
        err << "fundscorer-cli rank: no ranked table at " << path
            << " yet (download first); the list is empty\n";
    }
    ApplyRankListOptions(list, screening);
    if (exports.any()) {
        return RunRankExports(list, exports, out, err);
    }
    WriteList(out, list);
    return out.good() ? 0 : 1;
}

} // namespace fs::cli
