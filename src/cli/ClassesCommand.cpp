/*
 * Runs the classes subcommand: it reads the code, fee and --profile flag, finds the fund in the
 * share-class market built from the ranked table, prints every class of its family and the
 * break-even days of A against C. With --profile, the A class's profile is fetched first so
 * PurchaseRates can remember its discounted rate. The comparison's callback asks PurchaseRates for
 * that rate, and --fee is the fallback when none is remembered. The reasoning behind the result
 * goes to err, so out holds only the table.
 */
#include "cli/CliCommands.h"
#include "cli/NumberArgument.h"

#include "fund/FundTable.h"
#include "fund/profile/EastmoneyProfile.h"
#include "fund/profile/FundProfile.h"
#include "fund/profile/PurchaseRates.h"
#include "fund/profile/ServiceReader.h"
#include "ranking/ShareClassComparison.h"
#include "ranking/ShareClassMarket.h"

#include <QFileInfo>
#include <QString>

#include <ostream>

namespace fs::cli {

namespace {

void PrintClassesUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli classes CODE [--fee PERCENT] [--profile]\n\n"
           "Prints the share classes of the fund's family (funds of one company whose names\n"
           "differ only in a trailing class letter) from the ranked fund table: a heading\n"
           "line, one tab-separated line per class, then the break-even holding time of A\n"
           "against C in whole days (empty when there is none):\n"
           "  基金代码 基金名称 份额 综合得分 一年 净值\n"
           "  持有天数临界\tT\n"
           "T = purchase fee ÷ (A's 一年 − C's 一年) × 365; held shorter, C costs less.\n"
           "How T came about goes to standard error.\n\n"
           "  --fee PERCENT  the purchase fee of the portfolio's fee setting (default 0.15)\n"
           "  --profile      read the A class's profile first and take its discounted\n"
           "                 purchase rate instead\n";
}

// Columns in the order of the heading printed by RunClassesCommand; the letter is empty for a fund
// with no family.
std::string ClassLine(const ShareClassFigures& fund, std::string_view letter) {
    return fund.code + "\t" + fund.name + "\t" + std::string(letter) + "\t" + FigureText(fund.composite) +
           "\t" + FigureText(fund.year) + "\t" + FigureText(fund.netValue);
}

} // namespace

int RunClassesCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    std::string code;
    double fee = kDefaultPurchaseFeePercent;
    bool readProfile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help ends the command only if it is reached before an earlier bad argument: "--fee x -h"
        // exits 2.
        if (arg == "--help" || arg == "-h") {
            PrintClassesUsage(out);
            return 0;
        }
        if (arg == "--fee") {
            // The ++i consumes the value word. A missing, unreadable or negative value is refused.
            const std::optional<double> value = i + 1 < args.size() ? ParseDecimal(args[++i]) : std::nullopt;
            if (!value || *value < 0) {
                err << "fundscorer-cli classes: --fee needs a percentage of 0 or more\n";
                return 2;
            }
            fee = *value;
            continue;
        }
        if (arg == "--profile") {
            readProfile = true;
            continue;
        }
        // Any other option, or a second code, is refused.
        if (arg.rfind("--", 0) == 0 || !code.empty()) {
            err << "fundscorer-cli classes: unexpected argument '" << arg << "'\n";
            PrintClassesUsage(err);
            return 2;
        }
        code = arg;
    }
    if (code.empty()) {
        PrintClassesUsage(err);
        return 2;
    }
    if (!QFileInfo::exists(QString::fromStdString(FundTable::RankedPath()))) {
        err << "fundscorer-cli classes: no ranked table at " << FundTable::RankedPath()
            << " yet (download first)\n";
        return 1;
    }
    const std::shared_ptr<const ShareClassMarket> market = CurrentShareClassMarket();
    const ShareClassFigures* fund = market->Find(code);
    if (fund == nullptr) {
        err << "fundscorer-cli classes: the ranked table has no fund " << code << "\n";
        return 1;
    }
    // Only a warning; the command goes on, but no family may be found.
    if (!market->KnowsCompanies()) {
        err << "fundscorer-cli classes: the last download kept no fund companies; download again to find "
               "share classes\n";
    }

    // A negative family means the fund has no share classes, so only its own line is printed.
    const int family = market->Families().FamilyOf(code);
    if (readProfile && family >= 0) {
        for (const ShareClassMember& member : market->Families().Members(family)) {
            // Only the first A member's profile is fetched.
            if (member.letter == 'A') {
                ServiceReader reader;
                EastmoneyProfile::FetchFields(reader, ProfileServices::FromSettings().profile, member.code);
                if (!PurchaseRates::Remembered(member.code)) {
                    err << "fundscorer-cli classes: the profile of " << member.code
                        << " gave no discounted rate; the fee setting is used\n";
                }
                break;
            }
        }
    }

    out << "基金代码\t基金名称\t份额\t综合得分\t一年\t净值\n";
    if (family < 0) {
        out << ClassLine(*fund, "") << "\n";
    } else {
        for (const ShareClassMember& member : market->Families().Members(family)) {
            // Members missing from the market are skipped.
            if (const ShareClassFigures* figures = market->Find(member.code)) {
                out << ClassLine(*figures, std::string(1, member.letter)) << "\n";
            }
        }
    }
    const ShareClassComparison comparison = CompareShareClasses(
        *market, code, fee, [](std::string_view classCode) { return PurchaseRates::Remembered(classCode); });
    out << "持有天数临界\t" << BreakEvenDaysText(comparison.breakEvenDays) << "\n";
    err << ShareClassAdvice(comparison) << "\n";
    return out.good() ? 0 : 1;
}

} // namespace fs::cli
