/*
 * Checks WriteHtmlTable, which writes a bordered HTML table with CRLF lines, encoded as GBK, to a
 * file. The title row is optional, over-long titles and cells are cut at whole characters, and
 * texts are not escaped. Empty column or row lists fail without touching the file. HtmlTableBytes
 * builds the same bytes from column and cell callbacks instead of vectors.
 */
#include "toolkit/HtmlTableWriter.h"

#include "support/TempDir.h"
#include "toolkit/Encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

// file_ is built from dir_, so dir_ must stay declared first; members are initialised in
// declaration order.
class HtmlTableWriterTest : public ::testing::Test {
protected:
    test::TempDir dir_;
    std::string file_ = dir_.file("export.xls");
};

TEST_F(HtmlTableWriterTest, WritesTheTableLinesInGbk) {
    // Expects no escaping of the cell text. A row shorter than the title list is padded with empty
    // cells.
    ASSERT_TRUE(WriteHtmlTable(file_, {"基金代码", "名称"}, {{"000001", "华夏<成长> & 混合"}, {"110022"}}));
    const std::string expected = "<table border=\"1\">\r\n"
                                 "  <tr>\r\n"
                                 "    <th>基金代码</th>\r\n"
                                 "    <th>名称</th>\r\n"
                                 "  </tr>\r\n"
                                 "  <tr>\r\n"
                                 "    <td>000001</td>\r\n"
                                 "    <td>华夏<成长> & 混合</td>\r\n"
                                 "  </tr>\r\n"
                                 "  <tr>\r\n"
                                 "    <td>110022</td>\r\n"
                                 "    <td></td>\r\n"
                                 "  </tr>\r\n"
                                 "</table>\r\n";
    EXPECT_EQ(dir_.read("export.xls"), Utf8ToGbk(expected));
}

TEST_F(HtmlTableWriterTest, TitleRowIsOptional) {
    // The fourth argument false leaves out the th row. The text is ASCII, so the GBK bytes equal
    // the literal.
    ASSERT_TRUE(WriteHtmlTable(file_, {"a"}, {{"1"}}, false));
    EXPECT_EQ(dir_.read("export.xls"),
              "<table border=\"1\">\r\n  <tr>\r\n    <td>1</td>\r\n  </tr>\r\n</table>\r\n");
}

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// Titles are cut to 259 GBK bytes and cells to 1023. Two-byte characters fit 129 times (258 bytes)
// in a title and 511 times (1022 bytes) in a cell. A leading "a" makes them fill exactly 259 and
// 1023.
TEST_F(HtmlTableWriterTest, LongTextsAreCutAtWholeCharacters) {
    const struct {
        const char* name;
        std::string text;
        std::string writtenTitle; // 259 GBK bytes at most
        std::string writtenCell;  // 1023 GBK bytes at most
    } cases[] = {
        {"ascii", Repeat("x", 1500), Repeat("x", 259), Repeat("x", 1023)},
        {"a character the cut would split is left out", Repeat("基", 600), Repeat("基", 129),
         Repeat("基", 511)},
        {"mixed widths filling the buffer", "a" + Repeat("基", 600), "a" + Repeat("基", 129),
         "a" + Repeat("基", 511)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteHtmlTable(file_, {c.text}, {{c.text}}));
        const std::string text = GbkToUtf8(dir_.read("export.xls"));
        EXPECT_NE(text.find("<th>" + c.writtenTitle + "</th>"), std::string::npos);
        EXPECT_NE(text.find("<td>" + c.writtenCell + "</td>"), std::string::npos);
    }
}

// Two columns with no rows, and rows with no columns, must both fail, and "old" must survive. So
// the refusal has to come before the file is opened.
TEST_F(HtmlTableWriterTest, RefusesEmptyListsWithoutTouchingTheFile) {
    dir_.write("export.xls", "old");
    const struct {
        const char* name;
        std::vector<std::string> titles;
        std::vector<std::vector<std::string>> rows;
    } cases[] = {
        {"two columns, no rows", {"a", "b"}, {}},
        {"rows but no columns", {}, {{"1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(WriteHtmlTable(file_, c.titles, c.rows));
        EXPECT_EQ(dir_.read("export.xls"), "old");
    }
}

// A shorter table must replace a 5000-byte file entirely: a trailing 'z' would mean the old
// content was only partly overwritten.
TEST_F(HtmlTableWriterTest, ReplacesAnExistingFile) {
    dir_.write("export.xls", std::string(5000, 'z'));
    ASSERT_TRUE(WriteHtmlTable(file_, {"a"}, {{"1"}}, false));
    EXPECT_EQ(dir_.read("export.xls").find('z'), std::string::npos);
}

TEST_F(HtmlTableWriterTest, FailsWhenTheFileCannotBeOpened) {
    // The first path has a parent folder that does not exist. The second names the folder itself,
    // not a file.
    EXPECT_FALSE(WriteHtmlTable(dir_.file("missing/export.xls"), {"a"}, {{"1"}}));
    EXPECT_FALSE(WriteHtmlTable(dir_.path(), {"a"}, {{"1"}}));
}

// The callbacks take indices from 0, title(column) and cell(row, column). The searched runs show
// the header row ending before row 0, and cells following in row-major order.
TEST_F(HtmlTableWriterTest, SourceIsReadCellByCell) {
    HtmlTableSource source;
    source.columnCount = 2;
    source.rowCount = 2;
    source.title = [](int column) { return "c" + std::to_string(column); };
    source.cell = [](int row, int column) { return std::to_string(row) + std::to_string(column); };
    const std::string bytes = HtmlTableBytes(source);
    EXPECT_NE(bytes.find("    <th>c1</th>\r\n  </tr>\r\n  <tr>\r\n    <td>00</td>\r\n    <td>01</td>"),
              std::string::npos);
    EXPECT_NE(bytes.find("<td>11</td>\r\n  </tr>\r\n</table>\r\n"), std::string::npos);
}

} // namespace
} // namespace fs
