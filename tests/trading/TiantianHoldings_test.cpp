/*
 * Tests the helpers that find held fund codes on a holdings page and in a box of typed lines.
 * TableBodies splits the page into its tbody sections, and HoldingsTableBody picks the body to
 * read. The code reader then takes six-digit codes in full-width brackets from that body.
 * CleanedCodeLines turns the box text into codes in order, each kept once.
 */
#include "trading/TiantianHoldings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

using Codes = std::vector<std::string>;

// Exactly six ASCII digits inside "（" and "）" count. Codes come back in page order, repeats
// included.
TEST(TiantianHoldings, CodesInFullWidthBrackets) {
    struct Case {
        const char* name;
        std::string body;
        Codes codes;
    };
    const Case cases[] = {
        {"in order, repeats kept",
         "<tr><td>华夏成长（000001）</td></tr><tr><td>易方达（110022）</td></tr><tr><td>华夏（000001）</td></"
         "tr>",
         {"000001", "110022", "000001"}},
        {"half-width brackets ignored", "<td>新发基金(123456)</td>", {}},
        {"five or seven digits ignored", "<td>A（12345）</td><td>B（1234567）</td>", {}},
        {"full-width digits ignored", "<td>A（１２３４５６）</td>", {}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TiantianHeldCodes(c.body), c.codes) << c.name;
    }
}

// A body without its closing tag runs to the end of the text. HoldingsTableBody takes the first
// body holding a bracketed code. If none holds one it falls back to the first body, and an empty
// list gives "".
TEST(TiantianHoldings, TheHoldingsBodyIsTheFirstWithCodes) {
    const std::string summary = "<tbody><tr><td>总资产（元）</td></tr></tbody>";
    const std::string holdings = "<tbody class=\"h\"><tr><td>华夏（000001）</td></tr></tbody>";
    const std::string later = "<tbody><tr><td>易方达（110022）</td></tr></tbody>";
    EXPECT_EQ(TableBodies("<table>" + summary + "</table><table>" + holdings + later + "</table>"),
              (Codes{summary, holdings, later}));
    EXPECT_EQ(TableBodies("<tbody><tr><td>x"), Codes{"<tbody><tr><td>x"});
    EXPECT_EQ(HoldingsTableBody({summary, holdings, later}), holdings);
    EXPECT_EQ(HoldingsTableBody({summary}), summary);
    EXPECT_EQ(HoldingsTableBody({}), "");
}

// Lines split at CR LF. A line of one to six ASCII digits is padded with leading zeros to six, so
// "1725" becomes "001725". Lines with blanks, signs, points or more than six digits are dropped. A
// code that repeats after padding is kept once, at its first place.
TEST(TiantianHoldings, BoxLinesCleanedIntoCodes) {
    struct Case {
        const char* name;
        std::string box;
        Codes codes;
    };
    const Case cases[] = {
        {"repeated four digits and a line of letters", "1725\r\n1725\r\nabc\r\n", {"001725"}},
        {"order kept, first of repeats", "110022\r\n000001\r\n110022\r\n", {"110022", "000001"}},
        {"empty lines and blanks dropped", "\r\n 000001\r\n000002 \r\n\r\n000003", {"000003"}},
        {"lines that pad to one code give it once", "1\r\n000001\r\n01\r\n", {"000001"}},
        {"more than six digits is no code", "1234567\r\n000001\r\n", {"000001"}},
        {"signs and points are not digits", "-1\r\n1.5\r\n+2\r\n", {}},
        {"empty box", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CleanedCodeLines(c.box), c.codes) << c.name;
    }
}

} // namespace
} // namespace fs
