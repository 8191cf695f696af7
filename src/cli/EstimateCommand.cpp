/*
 * Implements the estimate command, which has two modes: an accuracy report or a round of estimates
 * for fund codes. The argument loop runs first and only sets local choices. With --report,
 * RunReport reads the closed rows of the estimate ledger in history.db, groups them by fund and
 * method, and prints one line per group followed by one overall line per method. Otherwise the
 * codes are checked, an EstimateRequest is built from the defaults and handed to RunEstimates, and
 * each fund is printed as a tab-separated line with its name from the local fund table. Exit codes
 * are 0 on help or success, 1 when history.db cannot be opened or no fund got a change, and 2 on
 * bad arguments.
 */
#include "cli/CliCommands.h"
#include "cli/NumberArgument.h"

#include "estimate/EstimateLedger.h"
#include "estimate/FundEstimates.h"
#include "fund/FundTable.h"
#include "history/DailyArchive.h"
#include "lists/SafeLinks.h"
#include "platform/DataDirectory.h"
#include "platform/TableStore.h"
#include "portfolio/FundQuotes.h"

#include <QFileInfo>

#include <cstdio>
#include <map>
#include <ostream>
#include <set>

namespace fs::cli {

namespace {

using namespace fs::estimate;

// Printed to out for --help and to err after most argument errors, so the same text serves both.
constexpr const char* kUsage =
    "Usage: fundscorer-cli estimate CODE[,CODE…] [--method auto|service|scaled|index] [--refresh-holdings]\n"
    "       fundscorer-cli estimate --report [--days N] [--code C]\n"
    "Today's change of each fund: the estimate services first, else the holdings look-through of the\n"
    "method that has been more accurate for the fund. Every estimate is kept in history.db; --report\n"
    "shows how far the estimates were from the published changes.\n";

// Rounds to a fixed count of decimals, so the table columns line up; Fixed(2.0, 3) gives "2.000"
// and Fixed(-0.5, 1) gives "-0.5".
std::string Fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The names of the funds from the local fund table, where it has them.
std::map<std::string, std::string> FundNames(const std::vector<std::string>& codes) {
    std::map<std::string, std::string> names;
    // The ranked table is tried first and the downloaded table only when the ranked file is
    // missing or will not open. Codes the chosen table lacks get no entry here, and the caller
    // then prints an empty name.
    for (const std::string& path : {FundTable::RankedPath(), FundTable::DownloadPath()}) {
        TableStore store;
        if (!QFileInfo::exists(QString::fromStdString(path)) || !FundTable::Open(store, path)) {
            continue;
        }
        const portfolio::FundQuotes quotes(store);
        for (const std::string& code : codes) {
            if (const std::optional<portfolio::FundQuote> quote = quotes.Find(code)) {
                names[code] = quote->name;
            }
        }
        // Stops at the first table that opened, even when it named none of the codes.
        break;
    }
    return names;
}

// Splits on commas, drops empty pieces and later repeats, and keeps the first-seen order. For
// example, "A,,B,A," gives A and B. The `<=` lets the piece after the last comma be read, and an
// empty text yields no codes.
std::vector<std::string> SplitCodes(const std::string& text) {
    std::vector<std::string> codes;
    std::set<std::string> seen;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string code = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!code.empty() && seen.insert(code).second) {
            codes.push_back(code);
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return codes;
}

// Writes one line in the column order of the report heading: days, then three error measures at 3
// decimals and the within-half share at 1 decimal.
void PrintFigures(std::ostream& out, const std::string& who, EstimateMethod method, const AccuracyFigures& figures) {
    out << who << '\t' << MethodName(method) << '\t' << figures.days << '\t' << Fixed(figures.meanAbsolute, 3)
        << '\t' << Fixed(figures.rootMeanSquare, 3) << '\t' << Fixed(figures.meanSigned, 3) << '\t'
        << Fixed(figures.withinHalf, 1) << '\n';
}

// Returns 1 only when the ledger cannot be opened; a ledger with no closed rows still prints the
// heading and exits 0.
int RunReport(int days, const std::string& code, std::ostream& out, std::ostream& err) {
    EstimateLedger ledger;
    if (!ledger.Open(DataFilePath("history.db"))) {
        err << "estimate: cannot open history.db\n";
        return 1;
    }
    const std::vector<LedgerRow> rows = ledger.ClosedRows(code, days);
    // The key is the pair of code and method, so the map orders the lines by code first, then by
    // method.
    std::map<std::pair<std::string, EstimateMethod>, std::vector<LedgerRow>> byFund;
    for (const LedgerRow& row : rows) {
        byFund[{row.code, row.method}].push_back(row);
    }
    out << "基金代码\t方法\t样本天数\t平均绝对误差\t均方根误差\t平均偏差\t误差≤0.5比例\n";
    for (const auto& [key, fundRows] : byFund) {
        PrintFigures(out, key.first, key.second, FiguresOfErrors(ErrorsOf(fundRows)));
    }
    // The overall lines, labelled 全部, come after every per-fund line and are computed from all
    // rows together.
    for (const auto& [method, figures] : BuildAccuracyReport(rows).figures) {
        PrintFigures(out, "全部", method, figures);
    }
    return 0;
}

} // namespace

// Each argument is looked at once, in order. --help returns at once wherever it stands, and
// anything unrecognised ends the command with exit 2.
int RunEstimateCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    bool report = false;
    int days = kTrackRecordDays;
    std::string reportCode;
    std::vector<std::string> codes;
    MethodChoice choice = MethodChoice::Auto;
    bool refresh = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        // A value option is recognised only when another argument follows it. For example, a
        // trailing "--days" falls through to the unknown-argument error, because it starts with
        // "-".
        const bool hasValue = k + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
        if (arg == "--report") {
            report = true;
        } else if (arg == "--days" && hasValue) {
            // Rejects 0, negative numbers and anything above 100000.
            const std::optional<int> value = ParseIntInRange(args[++k], 1, 100000);
            if (!value) {
                err << "estimate: --days needs a whole number from 1\n";
                return 2;
            }
            days = *value;
        } else if (arg == "--code" && hasValue) {
            reportCode = args[++k];
        } else if (arg == "--method" && hasValue) {
            const std::string& method = args[++k];
            if (method == "auto") {
                choice = MethodChoice::Auto;
            } else if (method == "service") {
                choice = MethodChoice::Service;
            } else if (method == "scaled") {
                choice = MethodChoice::Scaled;
            } else if (method == "index") {
                choice = MethodChoice::Index;
            } else {
                err << "estimate: --method is auto, service, scaled or index\n" << kUsage;
                return 2;
            }
        } else if (arg == "--refresh-holdings") {
            refresh = true;
        } else if (!arg.starts_with("-") && codes.empty()) {
            codes = SplitCodes(arg);
        } else {
            err << "estimate: unknown argument " << arg << "\n" << kUsage;
            return 2;
        }
    }
    // Report mode ignores --method and --refresh-holdings, but refuses codes given as plain words;
    // its fund filter comes only from --code.
    if (report) {
        if (!codes.empty()) {
            err << "estimate: --report takes no fund codes (use --code)\n";
            return 2;
        }
        return RunReport(days, reportCode, out, err);
    }
    if (codes.empty()) {
        err << kUsage;
        return 2;
    }
    // Every code is checked before any estimate is made, so one malformed code stops the whole
    // command.
    for (const std::string& code : codes) {
        if (!IsPlainFundCode(code)) {
            err << "estimate: not a fund code: " << code << "\n";
            return 2;
        }
    }
    // Starts from the default request, sized by the archive's keepDays setting, then overwrites
    // only the fields the command line controls.
    EstimateRequest request = DefaultEstimateRequest(ArchiveSettingsFromFile().keepDays);
    request.codes = codes;
    request.choice = choice;
    request.refreshHoldings = refresh;
    const EstimateRound round = RunEstimates(request);
    std::map<std::string, std::string> names = FundNames(codes);
    out << "基金代码\t基金名称\t估算涨幅\t来源\t持仓覆盖\t行情时间\t近20日平均误差\t样本天数\n";
    bool any = false;
    // The change, source, coverage and quote-time cells are filled only for a fund that got a
    // change. The two track-record cells depend only on record.days, so a fund without a change
    // can still show its past error.
    for (const FundEstimate& fund : round.funds) {
        any = any || fund.change.has_value();
        out << fund.code << '\t' << names[fund.code] << '\t' << (fund.change ? Fixed(*fund.change, 2) : "")
            << '\t' << (fund.change ? std::string(MethodName(fund.source)) : "") << '\t'
            << (fund.change && fund.coverage ? Fixed(*fund.coverage, 1) : "") << '\t'
            << (fund.change ? fund.quoteTime : "") << '\t'
            << (fund.record.days > 0 ? Fixed(fund.record.meanAbsolute, 2) : "") << '\t'
            << (fund.record.days > 0 ? std::to_string(fund.record.days) : "") << '\n';
        // A fund without a change still gets its table line, with blanks; the reason goes to err
        // so that out stays a plain table.
        if (!fund.change) {
            err << fund.code << ": " << fund.reason << '\n';
        }
    }
    // Exit 1 only when not a single fund got a change.
    return any ? 0 : 1;
}

} // namespace fs::cli
