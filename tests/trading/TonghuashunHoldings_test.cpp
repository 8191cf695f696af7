/*
 * Tests the reader for a holdings page whose table rows carry redeem links. HoldingRows reads the
 * first table with the holdings class and gives each row's code and account id. HeldCodeLines
 * lists the code of every redeem link as CR LF lines. PairHeldFunds matches those lines with the
 * rows so that each code gets an account id. Row, Page and RedeemLink build small pages in the
 * shape the site writes.
 */
#include "trading/TonghuashunHoldings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

// The header has th cells only and yields no row, so a page built from it alone gives an empty
// list.
const std::string kHeader = "<tr><th>基金名称</th><th>操作</th></tr>";

// With an empty accountId the parameter is left out, so the link has no account marker. "&amp;" is
// the escaped ampersand as it appears in page HTML.
std::string RedeemLink(const std::string& code, const std::string& accountId) {
    std::string link = "<a href=\"redeem/index.html?fundCode=" + code;
    if (!accountId.empty()) {
        link += "&amp;transActionAccountId=" + accountId;
    }
    return link + "\" target=\"_blank\">卖出</a>";
}

// A holdings row; the redeem link sits in the last cell, and the row ends
// with a line break before "</tr>" as the site writes it.
std::string Row(const std::string& code, const std::string& accountId = {}) {
    return "<tr><td>基金" + code + "</td><td>" + RedeemLink(code, accountId) + "</td>\n</tr>";
}

// Puts the rows in a table carrying the class the reader looks for. The div before it makes the
// page count as logged in.
std::string Page(const std::vector<std::string>& rows) {
    std::string page = "<div><a href=\"#\">密码设置</a></div><table class=\"u-table j-table_1\">" + kHeader;
    for (const std::string& row : rows) {
        page += row;
    }
    return page + "</table>";
}

// Runs the whole flow: the code lines read from the links become the box given to PairHeldFunds.
std::vector<HeldFund> FundsOf(const std::string& page) {
    return PairHeldFunds(HeldCodeLines(page), HoldingRows(page));
}

// An id missing in row 1 or 2 stays empty and is flagged missing. From row 3 on, a missing id is
// copied from the row above and not flagged, even when the copied id is itself empty. Only a link
// in the row's last cell supplies an id.
TEST(TonghuashunHoldings, AccountIdsOfTheRows) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::string> ids;
        std::vector<bool> missing;
    };
    const Case cases[] = {
        {"ids present",
         {Row("000001", "TA1"), Row("000002", "TA2"), Row("000003", "TA3")},
         {"TA1", "TA2", "TA3"},
         {false, false, false}},
        {"missing in row 1",
         {Row("000001"), Row("000002", "TA2"), Row("000003", "TA3")},
         {"", "TA2", "TA3"},
         {true, false, false}},
        {"missing in row 2 is not taken from row 1",
         {Row("000001", "TA1"), Row("000002"), Row("000003", "TA3")},
         {"TA1", "", "TA3"},
         {false, true, false}},
        {"missing from row 3 on is carried down",
         {Row("000001", "TA1"), Row("000002", "TA2"), Row("000003"), Row("000004")},
         {"TA1", "TA2", "TA2", "TA2"},
         {false, false, false, false}},
        {"carrying an empty id",
         {Row("000001", "TA1"), Row("000002"), Row("000003")},
         {"TA1", "", ""},
         {false, true, false}},
        {"row without a closing cell break",
         {"<tr><td>x</td><td>" + RedeemLink("000001", "TA1") + "</td></tr>"},
         {"TA1"},
         {false}},
        {"id only counts in the last cell",
         {"<tr><td>" + RedeemLink("000001", "TA9") + "</td><td>—</td></tr>", Row("000002", "TA2")},
         {"", "TA2"},
         {true, false}},
        {"header only", {}, {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<HoldingRow> rows = HoldingRows(Page(c.rows));
        ASSERT_EQ(rows.size(), c.ids.size()) << c.name;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].accountId, c.ids[i]) << c.name << " row " << i + 1;
            EXPECT_EQ(rows[i].accountIdMissing, c.missing[i]) << c.name << " row " << i + 1;
        }
    }
}

// The earlier table of another class is skipped, and so is the second holdings table. A table
// without the class gives no rows.
TEST(TonghuashunHoldings, OnlyTheFirstHoldingsTableIsRead) {
    const std::string page = "<table class=\"other\">" + kHeader + Row("999999", "TX") + "</table>" +
                             Page({Row("000001", "TA1")}) + Page({Row("000002", "TA2")});
    const std::vector<HoldingRow> rows = HoldingRows(page);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].code, "000001");
    EXPECT_EQ(rows[0].accountId, "TA1");
    EXPECT_TRUE(HoldingRows("<table><tr><td>x</td></tr></table>").empty());
}

// The code after fundCode= is kept even when another parameter follows it. Codes shorter than six
// digits and script text are dropped. A link without the closing part RedeemLink writes yields
// nothing.
TEST(TonghuashunHoldings, HeldCodesOfTheRedeemLinks) {
    struct Case {
        const char* name;
        std::string source;
        std::string lines;
    };
    const Case cases[] = {
        {"every link in order", Page({Row("000001", "TA1"), Row("110022", "TA2")}), "000001\r\n110022\r\n"},
        {"link without the account marker", Page({Row("161725")}), "161725\r\n"},
        {"other parameter instead of the marker",
         "<a href=\"redeem/index.html?fundCode=161725&amp;from=pc\" target=\"_blank\">", "161725\r\n"},
        {"code shorter than six digits dropped", Page({Row("1725", "TA1"), Row("000002", "TA2")}),
         "000002\r\n"},
        {"script text in place of a code dropped",
         Page({Row("00000'\"><script>", "TA1"), Row("000002", "TA2")}), "000002\r\n"},
        {"link without its closing marker gives nothing",
         "<a href=\"redeem/index.html?fundCode=000001&amp;transActionAccountId=TA1\">", ""},
        {"repeated codes kept", Page({Row("000001", "TA1"), Row("000001", "TA2")}), "000001\r\n000001\r\n"},
        {"no links", "<html>密码设置</html>", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeldCodeLines(c.source), c.lines) << c.name;
    }
}

// Each line takes the first row with its code that no earlier line used. When none is left, or
// none exists, the id is empty. For example, three "000001" lines get TA1, TB1 and then "". Lines
// are trimmed of blanks. Empty lines, non-digit lines and short codes such as "0001" are skipped,
// not padded.
TEST(TonghuashunHoldings, CodesPairWithTheirRows) {
    const std::vector<HoldingRow> rows = HoldingRows(
        Page({Row("000001", "TA1"), Row("000002", "TA2"), Row("000003", "TA3"), Row("000001", "TB1")}));
    struct Case {
        const char* name;
        std::string box;
        std::vector<std::pair<std::string, std::string>> funds;
    };
    const Case cases[] = {
        {"the box as filled goes row by row",
         "000001\r\n000002\r\n000003\r\n000001\r\n",
         {{"000001", "TA1"}, {"000002", "TA2"}, {"000003", "TA3"}, {"000001", "TB1"}}},
        {"fewer lines than rows", "000003\r\n000001\r\n", {{"000003", "TA3"}, {"000001", "TA1"}}},
        {"as many lines, reordered",
         "000003\r\n000002\r\n000001\r\n000001\r\n",
         {{"000003", "TA3"}, {"000002", "TA2"}, {"000001", "TA1"}, {"000001", "TB1"}}},
        {"a repeated code takes the next row of it",
         "000001\r\n000001\r\n000001\r\n",
         {{"000001", "TA1"}, {"000001", "TB1"}, {"000001", ""}}},
        {"more lines than rows: unknown codes get no id",
         "000001\r\n000002\r\n000003\r\n000001\r\n519999\r\n",
         {{"000001", "TA1"}, {"000002", "TA2"}, {"000003", "TA3"}, {"000001", "TB1"}, {"519999", ""}}},
        {"lines that are no code skipped, blanks trimmed",
         " 000002 \r\n\r\nabc\r\n0001\r\n",
         {{"000002", "TA2"}}},
        {"empty box", "", {}},
    };
    for (const Case& c : cases) {
        const std::vector<HeldFund> funds = PairHeldFunds(c.box, rows);
        ASSERT_EQ(funds.size(), c.funds.size()) << c.name;
        for (std::size_t i = 0; i < funds.size(); ++i) {
            EXPECT_EQ(funds[i].code, c.funds[i].first) << c.name << " line " << i + 1;
            EXPECT_EQ(funds[i].accountId, c.funds[i].second) << c.name << " line " << i + 1;
        }
    }
}

// The third row has no id and is past row 2, so it carries TA2 down.
TEST(TonghuashunHoldings, WholePageFromCodesToIds) {
    const std::vector<HeldFund> funds =
        FundsOf(Page({Row("000001", "TA1"), Row("000002", "TA2"), Row("000003")}));
    ASSERT_EQ(funds.size(), 3U);
    EXPECT_EQ(funds[2].code, "000003");
    EXPECT_EQ(funds[2].accountId, "TA2");
}

// A page built by Page counts as logged in. A login form or empty text does not.
TEST(TonghuashunHoldings, LoggedInWhenTheAccountMenuShows) {
    EXPECT_TRUE(IsTonghuashunLoggedIn(Page({})));
    EXPECT_FALSE(IsTonghuashunLoggedIn("<form id=\"loginForm\"><input id=\"tradePassword\"></form>"));
    EXPECT_FALSE(IsTonghuashunLoggedIn(""));
}

} // namespace
} // namespace fs
