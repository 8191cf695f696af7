/*
 * Checks WencaiCodeLines, which takes HTML source and returns fund codes as lines ending in
 * "\r\n". Going by the cases, codes come only from the last closed tbody. Each code is taken from
 * a div of class "em" in a row's second cell, with ".OF" removed. Rows with one cell, or without
 * those markers, are skipped. No table or empty input gives an empty string.
 */
#include "lists/WencaiPage.h"

#include <gtest/gtest.h>

#include <string>

namespace fs {
namespace {

// Builds a three-cell row with the code in the second cell, inside the marked div and followed by
// ".OF", which is the shape the parser accepts.
std::string Row(const std::string& code) {
    return "<tr><td>1</td><td><div class=\"em\">" + code + ".OF</div></td><td>x</td></tr>";
}

TEST(WencaiPage, TakesTheCodesOfTheLastResultTable) {
    const std::string header = "<thead><tr><th>序号</th><th>代码</th></tr></thead>";
    const struct {
        const char* name;
        std::string source;
        std::string codes;
    } cases[] = {
        {"one table", "<table>" + header + "<tbody>" + Row("000038") + Row("000250") + "</tbody></table>",
         "000038\r\n000250\r\n"},
        {"last table wins", "<tbody>" + Row("111111") + "</tbody><tbody>" + Row("222222") + "</tbody>",
         "222222\r\n"},
        {"unclosed last table ignored", "<tbody>" + Row("111111") + "</tbody><tbody>" + Row("222222"),
         "111111\r\n"},
        {"rows of one cell skipped",
         "<tbody><tr><td><div class=\"em\">333333.OF</div></td></tr>" + Row("000038") + "</tbody>",
         "000038\r\n"},
        {"cell without the markers", "<tbody><tr><td>1</td><td>000038</td></tr>" + Row("000250") + "</tbody>",
         "000250\r\n"},
        {"code in the first cell only",
         "<tbody><tr><td><div class=\"em\">333333.OF</div></td><td>2</td></tr></tbody>", ""},
        {"no table", "<html><body>000038.OF</body></html>", ""},
        {"empty", "", ""},
    };
    // The case name is streamed with each failure so that a failing row of the table can be told
    // apart.
    for (const auto& c : cases) {
        EXPECT_EQ(WencaiCodeLines(c.source), c.codes) << c.name;
    }
}

} // namespace
} // namespace fs
