/*
 * Runs the portfolio command. It parses --fee and --estimate, fills a list laid out by
 * PortfolioListLayout from the saved codes priced against whichever fund table exists, and can
 * overlay estimated changes. It then prints the headings, the rows and the totals as tab-separated
 * text. Argument errors return 2 before any file is touched, and a table that exists but won't
 * open returns 1. A missing table only warns: the list stays empty, but the headings and totals
 * still print. A bad output stream turns the exit code into 1.
 */
#include "cli/CliCommands.h"
#include "cli/NumberArgument.h"

#include "fund/FundTable.h"
#include "lists/CodeFile.h"
#include "lists/FundList.h"
#include "platform/TableStore.h"
#include "portfolio/Portfolio.h"
#include "portfolio/PortfolioColumns.h"
#include "portfolio/PortfolioEstimate.h"
#include "portfolio/PortfolioTotals.h"

#include <QFileInfo>
#include <QString>

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <string_view>

namespace fs::cli {

namespace {

using portfolio::Portfolio;

void PrintPortfolioUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli portfolio [--fee PERCENT] [--estimate]\n\n"
           "Reads the saved funds (jj.txt in the data directory) as the portfolio page's\n"
           "\"读取自选基金\" does, prices them against the local fund table and prints the\n"
           "portfolio list tab-separated: one line with the 21 column headings, one line\n"
           "per holding, then one line per total (label, tab, value) as the total boxes\n"
           "show them.\n\n"
           "  --fee PERCENT  the purchase fee in percent (default 0.15)\n"
           "  --estimate     also ask the real-time estimate service for today's change\n";
}

// The fund table the window prices against: the ranked table, or the
// download table when only that one exists.
std::string FundTablePath() {
    // The ranked path is tried first, so it wins when both files exist. An empty string comes back
    // when neither exists, and the caller treats that as having no table.
    for (const std::string& path : {FundTable::RankedPath(), FundTable::DownloadPath()}) {
        if (QFileInfo::exists(QString::fromStdString(path))) {
            return path;
        }
    }
    return {};
}

// Tab, CR and LF each become a space, so a cell can never split a column or a line of the
// tab-separated output. Every other byte passes through unchanged.
void WriteField(std::ostream& out, std::string_view cell) {
    for (char c : cell) {
        out << (c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
    }
}

// Row -1 writes the column headings instead of cells, and any other value is a data row index.
// Tabs go only between columns, so no line ends in a tab.
void WriteRow(std::ostream& out, const FundList& list, int row) {
    for (int column = 0; column < list.columnCount(); ++column) {
        if (column > 0) {
            out << '\t';
        }
        WriteField(out, row < 0 ? std::string_view(list.column(column).heading) : list.cell(row, column));
    }
    out << '\n';
}

} // namespace

int RunPortfolioCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    portfolio::PortfolioSettings settings;
    bool estimate = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            PrintPortfolioUsage(out);
            return 0;
        }
        if (arg == "--estimate") {
            estimate = true;
            continue;
        }
        // Both '--fee 0.2' and '--fee=0.2' are accepted, and substr(6) strips the six characters
        // of '--fee='. A later --fee overrides an earlier one.
        if (arg == "--fee" || arg.starts_with("--fee=")) {
            std::string value;
            if (arg == "--fee") {
                if (i + 1 >= args.size()) {
                    err << "fundscorer-cli portfolio: --fee needs a percentage\n";
                    return 2;
                }
                value = args[++i];
            } else {
                value = arg.substr(6);
            }
            const std::optional<double> fee = ParseDecimal(value);
            if (!fee) {
                err << "fundscorer-cli portfolio: '" << value << "' is not a number\n";
                return 2;
            }
            settings.feePercent = *fee;
            continue;
        }
        err << "fundscorer-cli portfolio: unknown argument '" << arg << "'\n";
        PrintPortfolioUsage(err);
        return 2;
    }

    // The list is built before the table check, so even with no table the headings and totals
    // still print over zero rows.
    FundList list(portfolio::PortfolioListLayout());
    const std::string tablePath = FundTablePath();
    if (tablePath.empty()) {
        // Creating an empty table file would help nobody.
        err << "fundscorer-cli portfolio: no fund table in the data directory yet (download first); "
               "no fund can be priced\n";
    } else {
        TableStore store;
        if (!FundTable::Open(store, tablePath)) {
            err << "fundscorer-cli portfolio: cannot open the fund table " << tablePath << "\n";
            return 1;
        }
        // This runs only after the table opened. The codes come from ReadCodeFile, and the fee
        // setting takes part in the pricing.
        Portfolio::FillFromCodes(list, ReadCodeFile(), store, settings);
    }
    if (estimate) {
        const portfolio::EstimateApplied applied =
            portfolio::ApplyEstimates(list, portfolio::FetchEstimateChanges(portfolio::EstimateCodes(list)));
        // The warning appears only when some rows were asked about and none got an estimate. A
        // partly answered request stays silent, and neither case changes the exit code.
        if (applied.rowsAsked > 0 && applied.rowsFilled == 0) {
            err << "fundscorer-cli portfolio: the estimate service gave no estimate for any fund\n";
        }
    }

    WriteRow(out, list, -1);
    for (int row = 0; row < list.rowCount(); ++row) {
        WriteRow(out, list, row);
    }
    // Totals are computed after any estimates were applied. Each TotalLine pairs a label with a
    // pointer to a PortfolioTotals member, which is read through .*.
    const portfolio::PortfolioTotals totals = portfolio::ComputeTotals(list);
    for (const portfolio::TotalLine& line : portfolio::kTotalLines) {
        out << line.label << '\t' << totals.*line.value << '\n';
    }
    return out.good() ? 0 : 1;
}

} // namespace fs::cli
