/*
 * Parses the download options, then starts the HTTP transport on a helper thread, reserves heap
 * space and reads the weights. DownloadAndArchive then downloads, scores and stores both fund
 * tables and archives the day. The exit code is 2 for bad arguments and 1 when the tables could
 * not be stored. Once the tables are stored the code is 0, even if the archive kept an older day
 * or failed; those cases only add a warning on standard error.
 */
#include "cli/CliCommands.h"
#include "cli/NumberArgument.h"

#include "fund/MarketDownload.h"
#include "fund/MarketListEndpoints.h"
#include "history/DailyArchive.h"
#include "history/RankingWeights.h"
#include "platform/BulkHeap.h"
#include "platform/TableStore.h"
#include "toolkit/HttpTransfer.h"
#include "toolkit/NumberText.h"

#include <optional>
#include <ostream>
#include <system_error>
#include <thread>

namespace fs::cli {

namespace {

void PrintDownloadUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli download [--type N] [--default-weights]\n\n"
           "Downloads the fund list of type N from the fund-list service (the \"基金列表\" key of\n"
           "the \"服务地址\" section of peizhi.ini, else the public service), scores every fund\n"
           "with the weights of peizhi.ini's section 权重 as the window does (a key it lacks\n"
           "keeps its default; --default-weights takes the defaults throughout), caps\n"
           "implausible returns with the settings page's default limits, and replaces\n"
           "jijindata.edb and paixudata.edb in the data directory.\n"
           "A download of the whole market (type 0) also goes into history.db under its\n"
           "net-value date, only the funds of that date: the best of them (settings\n"
           "每日榜存档数量, default 1000; 0 keeps none), the weights and a snapshot of all of\n"
           "them, at most 每日榜存档天数 days; a day is only replaced by data holding at least\n"
           "as many funds of its date. Other types leave the archive alone.\n"
           "Prints \"downloaded <n> funds in <seconds> s\"; on failure the reason goes to\n"
           "standard error and the tables stay as they were.\n\n"
           "Types: 0 全部基金 (default), 1 股票型, 2 混合型, 3 债券型, 4 货币型, 5 理财型,\n"
           "       6 保本型, 7 ETF, 8 LOF, 9 QDII, 10 指数型, 11 打新型\n";
}

} // namespace

int RunDownloadCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    MarketDownloadOptions options;
    bool defaultWeights = false;
    // --type may be given more than once, as "--type N" or "--type=N"; the last one wins.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            PrintDownloadUsage(out);
            return 0;
        }
        // Set again for each argument; every path that does not set it either continues or returns
        // before it is read.
        std::optional<std::string> typeText;
        if (arg == "--default-weights") {
            defaultWeights = true;
            continue;
        }
        if (arg == "--type") {
            if (i + 1 == args.size()) {
                err << "fundscorer-cli download: --type needs a number from 0 to 11\n";
                return 2;
            }
            typeText = args[++i];
        } else if (arg.rfind("--type=", 0) == 0) {
            // Drops the seven characters of "--type=", so "--type=3" gives "3".
            typeText = arg.substr(7);
        } else {
            err << "fundscorer-cli download: unknown argument '" << arg << "'\n";
            PrintDownloadUsage(err);
            return 2;
        }
        const std::optional<int> type = ParseIntInRange(*typeText, 0, kMarketListTypeCount - 1);
        if (!type) {
            err << "fundscorer-cli download: '" << *typeText << "' is not a type from 0 to 11\n";
            return 2;
        }
        options.typeIndex = *type;
    }
    // The HTTP transport (the TLS library's start-up among it) gets ready
    // while the settings are read.
    std::jthread transport;
    try {
        // The jthread joins in its destructor when the function returns, so the command never ends
        // with the transport still starting. If no thread can be created, the system_error is
        // caught and the first request starts the transport itself.
        transport = std::jthread([] { http::TransportReady(); });
    } catch (const std::system_error&) {
        // readied by the first request instead
    }
    // The whole market passes through memory at once: about 90 MB.
    PrepareHeapForBulkWork(std::size_t{160} << 20);
    const RankingWeights weights = defaultWeights ? DefaultRankingWeights() : RankingWeightsFromFile();
    options.scoreWeights = weights.score;
    options.amplitudeWeights = weights.amplitude;

    // Both tables are replaced as a whole, so neither is read first.
    options.openRankedTable = false;
    options.keepAnswer = false;
    TableStore tables;
    MarketDownloadSession session;
    const ArchivedDownload archived = DownloadAndArchive(options, session, tables, ArchiveSettingsFromFile());
    const MarketDownloadResult& result = archived.download;
    // The tables are closed before the status is checked, so the files are released on failure
    // too.
    tables.CloseAll();
    if (result.status != MarketDownloadStatus::Stored) {
        err << MarketDownloadFailureText(result.status) << "\n";
        return 1;
    }
    out << "downloaded " << result.fundCount << " funds in " << FormatNumber(result.seconds) << " s\n";
    // The warning follows the success line and does not change the exit code.
    if (!result.memberWarning.empty()) {
        err << "fundscorer-cli download: " << result.memberWarning << "\n";
    }
    // Written, NotWholeMarket and Off need no message; only a kept fuller day or a failed archive
    // warns.
    switch (archived.archive.status) {
    case ArchiveStatus::Written:
    case ArchiveStatus::NotWholeMarket:
    case ArchiveStatus::Off:
        break;
    case ArchiveStatus::KeptFuller:
        err << "fundscorer-cli download: history.db keeps its " << archived.archive.day
            << ": it holds more funds of that date than this download (" << archived.archive.datedFunds
            << ")\n";
        break;
    case ArchiveStatus::Failed:
        err << "fundscorer-cli download: the day could not be kept in the ranking archive history.db\n";
        break;
    }
    return 0;
}

} // namespace fs::cli
