/*
 * Runs the rank command. Each argument is offered first to the command's own options, then to the
 * export-option taker, then to the screening-option taker; each taker answers NotMine, Taken or
 * Refused. Once the cross-checks and the ranking limit are settled, the ranking list is filled
 * from the ranked table, optionally one row per share-class family. It is then sorted and
 * filtered, and finally either written to the requested files or printed as tab-separated text.
 * Argument errors exit 2; a table that exists but won't open, or a failed limit lookup, exits 1.
 */
#include "cli/CliCommands.h"
#include "cli/ListText.h"
#include "cli/RankExportOptions.h"
#include "cli/RankListOptions.h"
#include "cli/RankingLimit.h"

#include "fund/FundTable.h"
#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "platform/TableStore.h"
#include "ranking/GroupedRanking.h"
#include "ranking/RankingFill.h"
#include "ranking/ShareClassMarket.h"

#include <QFileInfo>
#include <QString>

#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

namespace fs::cli {

namespace {

// The export and screening help lines are appended by their own modules after this text.
void PrintRankUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli rank [--limit N] [--group-classes] [--sort HEADING [--ascending]]\n"
           "                         [--filter N[=...]]... [--export FILE] [--write-top N [--dir DIR]]\n\n"
           "Fills the score ranking from the ranked fund table (paixudata.edb in the data\n"
           "directory) and prints it as tab-separated text: one line with the 76 column\n"
           "headings, then one line per fund, cells as the ranking list shows them.\n\n"
           "  --limit N  at most N funds (0 or less still lists one); by default the\n"
           "             settings file's 得分排序数量, 1000 when it has none\n"
           "  --group-classes  one row per share-class family (合并份额): the class with\n"
           "             the best composite stands for it and its name lists the others,\n"
           "             \"某某成长混合A (+C 012345, E 014567)\"; the limit, sort, filters and\n"
           "             files work on these rows\n";
    PrintRankExportUsage(out);
    PrintRankListUsage(out);
}

} // namespace

int RunRankCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    std::optional<std::int64_t> limit;
    RankExportOptions exports;
    RankListOptions screening;
    bool groupClasses = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            PrintRankUsage(out);
            return 0;
        }
        if (arg == "--group-classes") {
            groupClasses = true;
            continue;
        }
        if (arg == "--limit") {
            if (i + 1 >= args.size()) {
                err << "fundscorer-cli rank: --limit needs a number\n";
                return 2;
            }
            limit = ParseWholeNumber(args[++i]);
            if (!limit) {
                err << "fundscorer-cli rank: '" << args[i] << "' is not a whole number\n";
                return 2;
            }
            continue;
        }
        // The first taker that claims an argument wins. Refused has already explained itself on
        // err, so only the exit code is set here.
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
    // Cross-option rules (--dir needs --write-top, --ascending needs --sort) can be judged only
    // after every argument is read. The checks short-circuit, so only the first failure is
    // reported.
    if (!CheckRankExportOptions(exports, err) || !CheckRankListOptions(screening, err)) {
        return 2;
    }
    // The settings are consulted only after all arguments passed, so a bad argument never reaches
    // the settings lookup.
    if (!limit) {
        limit = RankingLimitFromSettings(err, "rank");
        if (!limit) {
            return 1;
        }
    }

    FundListColumns::Initialise();
    FundList list(RankingListLayout());
    const std::string path = FundTable::RankedPath();
    // With no ranked table, the empty list still goes through screening and output. Printing it
    // shows an empty list, and an --export reports that there is nothing to export.
    if (QFileInfo::exists(QString::fromStdString(path))) {
        TableStore store;
        if (!FundTable::Open(store, path)) {
            err << "fundscorer-cli rank: cannot open the ranked table " << path << "\n";
            return 1;
        }
        std::shared_ptr<const ShareClassMarket> classes;
        if (groupClasses) {
            // When the last download kept no companies, the grouping still goes ahead with
            // whatever families are known; the message is only a warning.
            classes = CurrentShareClassMarket();
            if (!classes->KnowsCompanies()) {
                err << "fundscorer-cli rank: the last download kept no fund companies; download again to "
                       "group share classes\n";
            }
        }
        // A non-null classes pointer is what selects grouped filling, so it stays empty without
        // --group-classes. Both fills give a result that is summarised on one line of err.
        const RankingFillResult result = classes
                                             ? GroupedRankingFill(list, store, *limit, classes->Families())
                                             : RankingFill(list, store, *limit);
        err << OneLine(RankingFillNotice(result)) << "\n";
    } else {
        // Listing nothing needs no empty table file left behind.
        err << "fundscorer-cli rank: no ranked table at " << path
            << " yet (download first); the list is empty\n";
    }
    // Screening runs after filling, so --limit caps the rows first. For example, --limit 100 with
    // a filter keeps at most those of the 100 filled rows that pass.
    ApplyRankListOptions(list, screening);
    if (exports.any()) {
        // When any file output is requested, the list itself is not printed.
        return RunRankExports(list, exports, out, err);
    }
    WriteListText(out, list);
    return out.good() ? 0 : 1;
}

} // namespace fs::cli
