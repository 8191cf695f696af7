/*
 * Runs the profile command. It picks rows either by --codes from the ranked table or by the
 * ranking limit, then lets FundProfile::PlanRun decide from the row count which passes may run.
 * Next it runs the prediction pass and, when allowed, the extended pass against the fund-data
 * services, and finally prints the list. Progress, notices and cloud status go to err, and only
 * the list goes to out. A configured, reachable cloud database is installed as the rank-history
 * query for the run and cleared by a scoped destructor when the function leaves. The ranked table
 * must exist and hold records, otherwise the command exits 1 before any service is asked.
 */
#include "cli/CliCommands.h"
#include "cli/ListText.h"
#include "cli/RankingLimit.h"

#include "cli/CloudPassword.h"
#include "cloud/CloudClient.h"
#include "cloud/CloudPopularity.h"
#include "fund/FundScoring.h"
#include "fund/FundTable.h"
#include "fund/profile/EastmoneyProfile.h"
#include "fund/profile/FundProfile.h"
#include "fund/profile/RankHistory.h"
#include "fund/profile/ServiceReader.h"
#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "platform/DataDirectory.h"
#include "platform/ServiceAddresses.h"
#include "platform/TableStore.h"
#include "ranking/RankingFill.h"
#include "toolkit/NumberText.h"

#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

namespace fs::cli {

namespace {

// The settings page's defaults of 预测信息数量 and 额外信息数量.
constexpr std::string_view kPredictionLimit = "300";
// Both limits are kept as text: they go to FundProfile::PlanRun unchanged and are also spliced
// into the usage message.
constexpr std::string_view kExtendedLimit = "100";

void PrintProfileUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli profile [--limit N | --codes C1,C2,...] [--no-extended] [--force]\n\n"
           "Lists funds as 'rank' does (or the funds of the given codes, from the ranked\n"
           "table), fills their profile columns from the fund-data services and prints the\n"
           "list with its 76 column headings, tab-separated, one line per fund:\n"
           "  prediction pass  size, launch date, themes, today's estimate with the\n"
           "                   predicted composite and zf grade, rank drift;\n"
           "  extended pass    position, rank, size change, holder structure, evaluations\n"
           "                   and the manager columns (left out with --no-extended).\n"
           "Progress and notices go to standard error.\n\n"
           "  --limit N      at most N funds of the ranking; by default the settings file's\n"
           "                 得分排序数量, 1000 when it has none\n"
           "  --codes LIST   these funds instead, comma-separated\n"
           "  --no-extended  the prediction pass only\n"
           "  --force        ignore the window's limits (more than "
        << kPredictionLimit << " funds: nothing; more than " << kExtendedLimit
        << ":\n"
           "                 the prediction pass only); the services block clients that\n"
           "                 ask too much\n\n"
           "Exit status: 0 when the passes ran, 1 when the fund table is empty, the list\n"
           "too long or a fund's summary could not be read (that row is skipped, the\n"
           "others are filled), 2 on bad arguments.\n";
}

// Empty pieces are dropped, so 'a,,b,' yields {a, b} and ',' yields nothing. No blanks are
// trimmed, so ' a' keeps its space, and duplicates are kept.
std::vector<std::string> SplitCodes(std::string_view text) {
    std::vector<std::string> codes;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view code = text.substr(0, comma);
        if (!code.empty()) {
            codes.emplace_back(code);
        }
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return codes;
}

// Both callbacks capture by reference, so the monitor must not outlive list and err; here it lives
// in RunProfileCommand beside them. rowDone writes each finished row into the list as it arrives.
// Progress reports with done == 0 are skipped, so nothing prints for a stage until it has done
// some work.
ProfileMonitor ProgressOn(std::ostream& err, FundList& list) {
    ProfileMonitor monitor;
    monitor.rowDone = [&list](const ProfileRowUpdate& update) { FundProfile::ApplyRowUpdate(list, update); };
    monitor.progress = [&err](const ProfileProgress& progress) {
        if (progress.done == 0) {
            return;
        }
        // Any stage other than Prediction gets the second label.
        const char* stage = progress.stage == ProfileStage::Prediction ? "预测信息" : "扩展信息";
        err << stage << " " << progress.done << "/" << progress.total << "\n";
    };
    return monitor;
}

} // namespace

int RunProfileCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    std::optional<std::int64_t> limit;
    std::optional<std::vector<std::string>> codes;
    bool extended = true;
    bool force = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            PrintProfileUsage(out);
            return 0;
        }
        if (arg == "--no-extended") {
            extended = false;
            continue;
        }
        if (arg == "--force") {
            force = true;
            continue;
        }
        if (arg == "--limit" || arg == "--codes") {
            if (i + 1 >= args.size()) {
                err << "fundscorer-cli profile: " << arg << " needs a value\n";
                return 2;
            }
            const std::string& value = args[++i];
            if (arg == "--limit") {
                limit = ParseWholeNumber(value);
                if (!limit) {
                    err << "fundscorer-cli profile: '" << value << "' is not a whole number\n";
                    return 2;
                }
            } else {
                codes = SplitCodes(value);
                if (codes->empty()) {
                    err << "fundscorer-cli profile: --codes needs at least one code\n";
                    return 2;
                }
            }
            continue;
        }
        err << "fundscorer-cli profile: unknown argument '" << arg << "'\n";
        PrintProfileUsage(err);
        return 2;
    }
    // This is checked after the loop, so the order in which the two options appear makes no
    // difference.
    if (limit && codes) {
        err << "fundscorer-cli profile: give either --limit or --codes\n";
        return 2;
    }

    // Column metadata and scoring weights must be ready before the list is filled. The default
    // weights are installed only when none are set, so weights set elsewhere are kept.
    FundListColumns::Initialise();
    if (!FundScoring::WeightsAreSet()) {
        FundScoring::SetWeights(WeightsFromTexts(kDefaultScoreWeightTexts),
                                WeightsFromTexts(kDefaultAmplitudeWeightTexts));
    }
    const std::string path = FundTable::RankedPath();
    TableStore store;
    // The existence test comes first, so Open is never called on an absent path. An opened store
    // with no records is treated the same as a missing one.
    if (!QFileInfo::exists(QString::fromStdString(path)) || !FundTable::Open(store, path) ||
        store.RecordCount() == 0) {
        err << "fundscorer-cli profile: the ranked table " << path << " is empty (download first)\n";
        return 1;
    }
    FundList list(RankingListLayout());
    if (codes) {
        // Codes absent from the ranked table are reported on one line but don't fail the run; the
        // codes that were found are still profiled.
        const AddFundsResult added = AddFundsByCode(list, store, *codes, {}, true);
        if (!added.missingCodes.empty()) {
            err << OneLine(CodesNotFoundNotice(added.missingCodes)) << "\n";
        }
    } else {
        if (!limit) {
            // With no --limit given, the settings decide. A nullopt from that lookup ends the run
            // with 1.
            limit = RankingLimitFromSettings(err, "profile");
            if (!limit) {
                return 1;
            }
        }
        RankingFill(list, store, *limit);
    }

    // The plan is judged on list.rowCount() after filling, not on the --limit or the number of
    // codes requested.
    const FundProfile::RunDecision decision =
        FundProfile::PlanRun(list.rowCount(), kPredictionLimit, kExtendedLimit, force);
    if (!decision.notice.empty()) {
        err << OneLine(decision.notice) << "\n";
    }
    if (decision.plan == FundProfile::RunPlan::Nothing) {
        return 1;
    }
    // --no-extended can only narrow the plan. The extended pass runs only if the user left it on
    // and the plan allows both passes.
    extended = extended && decision.plan == FundProfile::RunPlan::BothPasses;

    // The rank drift column comes from the cloud database when one is set up;
    // without it the column stays empty and the passes go on.
    CloudClient cloud;
    bool cloudOpened = false;
    CloudSettings cloudSettings = LoadCloudSettings(DataFilePath(kSettingsFileName));
    // Without a configured cloud, no query is installed and the rank drift column stays empty with
    // no notice.
    if (cloudSettings.IsConfigured()) {
        FillCloudPassword(cloudSettings);
        cloudOpened = cloud.Open(cloudSettings);
        if (cloudOpened) {
            // The lambda holds a reference to cloud, so the query must be cleared before cloud is
            // destroyed; QueryReset below does that.
            SetRankHistoryQuery([&cloud](std::string_view code) { return CloudRankHistory(cloud, code); });
        } else {
            err << "fundscorer-cli profile: no cloud connection (" << cloud.LastError()
                << "); the rank drift stays empty\n";
        }
    }
    // Declared after cloud, so its destructor runs first and no installed query is left referring
    // to a destroyed client. It clears the query even when none was set.
    const struct QueryReset {
        ~QueryReset() { SetRankHistoryQuery({}); }
    } queryReset;

    const ProfileServices services = ProfileServices::FromSettings();
    ServiceReader reader;
    const ProfileMonitor monitor = ProgressOn(err, list);
    // rows is taken once and shared by both passes; their results reach the list through
    // monitor.rowDone.
    const std::vector<ProfileRow> rows = FundProfile::ProfileRows(list);
    const FundProfile::PredictionResult prediction = FundProfile::PredictionPass(
        rows, FundProfile::SeventhReturns(store, rows), services, reader, monitor);
    // An unreadable summary takes precedence. The no-estimate text prints only when every summary
    // was read, some valuations were asked for, and none came back.
    if (prediction.summaryUnreadable) {
        err << SummaryFailedNotice(prediction.unreadableCodes) << "\n";
    } else if (prediction.valuationsAsked > 0 && prediction.estimates == 0) {
        err << kProfileNoEstimateText << "\n";
    }
    if (extended) {
        const FundProfile::ExtendedResult result = FundProfile::ExtendedPass(rows, services, reader, monitor);
        // The missing-statements notice prints whenever any page script was malformed; it doesn't
        // change the exit code.
        if (result.malformedScripts > 0) {
            err << EastmoneyProfile::MissingStatementsNotice(result.missingStatements) << "\n";
        }
        // stoppedAtRow is 0-based, hence the +1 in the message. The market index is recomputed
        // only after a completed extended pass.
        if (result.stopped) {
            err << "fundscorer-cli profile: no fund page for row " << result.stoppedAtRow + 1
                << "; the extended pass stopped there\n";
        } else {
            const double index = FundScoring::UpdateMarketIndex(list);
            err << "市场指数：" << FormatNumber(index) << "\n" << kProfileFinishedText << "\n";
        }
    }
    // This is checked after the passes, so a link that opened but dropped partway through the run
    // is reported too.
    if (cloudOpened && cloud.Status().state != CloudLinkState::Connected) {
        err << "fundscorer-cli profile: 云数据库连接中断（" << cloud.Status().reason << "）"
            << "; the rank drift stayed empty from then on\n";
    }
    // The list is printed even after skipped rows or a stopped extended pass. A stopped extended
    // pass on its own still exits 0; only summary failures or a bad stream give 1.
    WriteListText(out, list);
    // Rows the pass had to skip make the run a partial one.
    return out.good() && !prediction.summaryUnreadable ? 0 : 1;
}

} // namespace fs::cli
