#include "trading/TonghuashunHoldings.h"

#include "lists/CodeLines.h"
#include "lists/SafeLinks.h"
#include "toolkit/TextHelpers.h"

namespace fs {

namespace {

constexpr std::string_view kLoggedInMarker = "密码设置";
constexpr std::string_view kRedeemLinkStart = "redeem/index.html?fundCode=";
constexpr std::string_view kAccountMarker = "&amp;transActionAccountId=";
constexpr std::string_view kLinkEnd = "\" target=\"_blank\">";
constexpr std::string_view kHoldingsTableStart = "table class=\"u-table j-table_1\">";
constexpr std::string_view kTableEnd = "</table>";
constexpr std::string_view kRowStart = "<tr>";
constexpr std::string_view kRowEnd = "</tr>";
constexpr std::string_view kCellEnd = "</td>";
constexpr std::string_view kBlanks = " \t\r\n";

// The first row that may take the account id of the row above (1-based,
// header not counted).
constexpr std::size_t kFirstCarriedRow = 3;

// Every text between `start` and the next `end`, left to right; the search
// for the next start begins right after the previous start marker.
std::vector<std::string_view> EveryTextBetween(std::string_view text, std::string_view start,
                                               std::string_view end) {
    std::vector<std::string_view> found;
    std::size_t at = text.find(start);
    while (at != std::string_view::npos) {
        const std::size_t from = at + start.size();
        const std::size_t to = text.find(end, from);
        found.push_back(to == std::string_view::npos ? std::string_view() : text.substr(from, to - from));
        at = text.find(start, from);
    }
    return found;
}

// The code of a redeem link's text: before the account marker, and before
// any other parameter when the marker is missing.
std::string LinkCode(std::string_view link) {
    std::string_view code = link.substr(0, link.find(kAccountMarker));
    code = code.substr(0, code.find('&'));
    return IsPlainFundCode(code) ? std::string(code) : std::string();
}

// The last cell of a row: the last piece of the row split at "</td>" that
// is not blank. (The piece after the last "</td>" is only the space before
// "</tr>".)
std::string_view LastCell(std::string_view row) {
    std::string_view last;
    std::size_t from = 0;
    while (from <= row.size()) {
        const std::size_t to = row.find(kCellEnd, from);
        const std::string_view piece = row.substr(from, to == std::string_view::npos ? row.npos : to - from);
        if (!TrimAny(piece, kBlanks).empty()) {
            last = piece;
        }
        if (to == std::string_view::npos) {
            break;
        }
        from = to + kCellEnd.size();
    }
    return last;
}

} // namespace

bool IsTonghuashunLoggedIn(std::string_view pageSource) {
    return pageSource.find(kLoggedInMarker) != std::string_view::npos;
}

std::vector<std::string> HeldCodes(std::string_view pageSource) {
    std::vector<std::string> codes;
    for (const std::string_view link : EveryTextBetween(pageSource, kRedeemLinkStart, kLinkEnd)) {
        std::string code = LinkCode(link);
        if (!code.empty()) {
            codes.push_back(std::move(code));
        }
    }
    return codes;
}

std::string HeldCodeLines(std::string_view pageSource) {
    std::string lines;
    for (const std::string& code : HeldCodes(pageSource)) {
        lines += code;
        lines += kLineBreak;
    }
    return lines;
}

std::vector<HoldingRow> HoldingRows(std::string_view pageSource) {
    const std::string table = TextBetween(pageSource, kHoldingsTableStart, kTableEnd);
    std::vector<std::string_view> rows = EveryTextBetween(table, kRowStart, kRowEnd);
    std::vector<HoldingRow> result;
    for (std::size_t i = 1; i < rows.size(); ++i) { // row 0 is the header
        const std::string_view cell = LastCell(rows[i]);
        HoldingRow row;
        row.code = LinkCode(TextBetween(cell, kRedeemLinkStart, kLinkEnd));
        if (row.code.empty()) {
            // A link without the closing marker still names its fund.
            row.code = LinkCode(TextBetween(cell, kRedeemLinkStart, "\""));
        }
        row.accountId = TextBetween(cell, kAccountMarker, kLinkEnd);
        if (row.accountId.empty()) {
            if (i >= kFirstCarriedRow) {
                row.accountId = result.back().accountId;
            } else {
                row.accountIdMissing = true;
            }
        }
        result.push_back(std::move(row));
    }
    return result;
}

std::vector<HeldFund> PairHeldFunds(std::string_view codeBoxText, const std::vector<HoldingRow>& rows) {
    const std::vector<std::string_view> lines = CodeLines(codeBoxText);
    std::vector<bool> givenOut(rows.size(), false);
    std::vector<HeldFund> funds;
    for (const std::string_view line : lines) {
        const std::string_view code = TrimAny(line, kBlanks);
        if (!IsPlainFundCode(code)) {
            continue;
        }
        HeldFund fund{std::string(code), {}};
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (!givenOut[r] && rows[r].code == code) {
                givenOut[r] = true;
                fund.accountId = rows[r].accountId;
                break;
            }
        }
        funds.push_back(std::move(fund));
    }
    return funds;
}

} // namespace fs
