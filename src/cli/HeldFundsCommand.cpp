/*
 * Implements the held-funds command, which reads a saved page of a trading site and prints the
 * funds it lists. The page is read as raw bytes and decoded by DecodeTextFile, then sent to the
 * extractor named by the first argument. Both extractors write only to out, and the tonghuashun
 * one also writes notices to err. Exit 0 covers every readable page, even one with no funds; a bad
 * argument list or an unreadable file exits 2.
 */
#include "cli/CliCommands.h"

#include "toolkit/Encoding.h"
#include "trading/TiantianHoldings.h"
#include "trading/TonghuashunHoldings.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

namespace fs::cli {

namespace {

void PrintHeldFundsUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli held-funds tonghuashun|tiantian PAGE.html\n\n"
           "Reads the funds you hold from a saved page of a trading site (UTF-8 or GBK).\n"
           "tonghuashun: the account page; prints one line per held fund: the code, a tab\n"
           "  and the account id (卖出密文) its holdings-table row gives it, empty when none.\n"
           "tiantian: the holdings page; prints the codes of its holdings table, one a line.\n";
}

// Returns nullopt when the path is not a regular file, cannot be opened, or the read goes bad. The
// error_code overload keeps the file check from throwing, and binary mode hands the decoder the
// bytes unchanged.
std::optional<std::string> ReadPage(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) {
        return std::nullopt;
    }
    return DecodeTextFile(bytes.str());
}

// Writes one notice per row that lacks an account id, so the same notice can appear several times.
// The codes then come from pairing the page's code lines with those rows, each pair printed as
// code, tab, account id.
void PrintTonghuashunHoldings(const std::string& page, std::ostream& out, std::ostream& err) {
    const std::vector<HoldingRow> rows = HoldingRows(page);
    for (const HoldingRow& row : rows) {
        if (row.accountIdMissing) {
            err << kAccountIdMissingNotice << "\n";
        }
    }
    for (const HeldFund& fund : PairHeldFunds(HeldCodeLines(page), rows)) {
        out << fund.code << "\t" << fund.accountId << "\n";
    }
}

// Joins the codes into CRLF-separated text and prints what CleanedCodeLines makes of it, not the
// raw codes.
void PrintTiantianHoldings(const std::string& page, std::ostream& out) {
    std::string lines;
    for (const std::string& code : TiantianHeldCodes(HoldingsTableBody(TableBodies(page)))) {
        lines += code + "\r\n";
    }
    for (const std::string& code : CleanedCodeLines(lines)) {
        out << code << "\n";
    }
}

} // namespace

// Help is honoured only as the sole argument; anything else needs exactly a site name and a path.
int RunHeldFundsCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        PrintHeldFundsUsage(out);
        return 0;
    }
    if (args.size() != 2 || (args[0] != "tonghuashun" && args[0] != "tiantian")) {
        PrintHeldFundsUsage(err);
        return 2;
    }
    const std::optional<std::string> page = ReadPage(args[1]);
    if (!page) {
        err << "fundscorer-cli held-funds: cannot read '" << args[1] << "'\n";
        return 2;
    }
    if (args[0] == "tonghuashun") {
        PrintTonghuashunHoldings(*page, out, err);
    } else {
        PrintTiantianHoldings(*page, out);
    }
    return 0;
}

} // namespace fs::cli
