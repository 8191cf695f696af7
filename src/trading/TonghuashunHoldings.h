#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the Tonghuashun trading site's pages tell about the funds the user
// holds. Every held fund is a table row whose last cell holds a redeem link
// naming the fund code and the transaction account ("卖出密文") it is held in:
//   redeem/index.html?fundCode=CODE&amp;transActionAccountId=ID" target="_blank">
namespace fs {

// The page of a logged-in user carries the account menu's "密码设置".
bool IsTonghuashunLoggedIn(std::string_view pageSource);

// The code of every redeem link of the page, left to right. A code is the
// part of the link before "&amp;transActionAccountId=" (before any other
// query parameter when that marker is missing); only a plain six-digit code
// is taken, so nothing else of the page reaches a list or an address.
std::vector<std::string> HeldCodes(std::string_view pageSource);

// The held codes as the code box shows them: each followed by "\r\n".
std::string HeldCodeLines(std::string_view pageSource);

// One data row of the holdings table "u-table j-table_1".
struct HoldingRow {
    std::string code;      // the redeem link's fundCode, empty without one
    std::string accountId; // after the carry-over from the row above
    // The row had no account id of its own and was too near the top to take
    // one from above: the user is told "卖出密文未获取！".
    bool accountIdMissing = false;
};

// The data rows of the page's first holdings table, header dropped, with
// their account ids: a row without its own id takes the id of the row above
// from the third data row on; the first two keep it empty and are marked.
std::vector<HoldingRow> HoldingRows(std::string_view pageSource);

inline constexpr std::string_view kAccountIdMissingNotice = "卖出密文未获取！";

// A held fund as it goes to the 【我的查询】 list.
struct HeldFund {
    std::string code;
    std::string accountId;
};

// The codes of the held-code box (one per line, as the user may have edited
// them) with the account ids of the table rows: each line takes the id of
// the first row of its code not yet given to an earlier line, else none. For
// the box as the page filled it, line k thus goes with row k; a line the
// user moved, added or removed does not shift the ids of the others. Lines
// that are not a six-digit code (blanks around it allowed) are skipped.
std::vector<HeldFund> PairHeldFunds(std::string_view codeBoxText, const std::vector<HoldingRow>& rows);

} // namespace fs
