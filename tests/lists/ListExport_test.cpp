/*
 * Checks list export in both file kinds, chosen by the file name: an HTML table written in GBK,
 * and a zipped workbook read back through the unzip program. SmallList and RankingRows build lists
 * with known cells, Crlf joins the expected lines, and ZipMember pulls one member out of a written
 * workbook. ListExportTest gives each test a temporary folder. WorkbookTest adds a skip when unzip
 * cannot be found, because its checks read XML from inside the zip. Other tests pin down which
 * names ask for a workbook, which lists are refused and which cell texts are stored as numbers.
 */
#include "lists/ListExport.h"
#include "lists/ListWorkbook.h"

#include "lists/FundListColumns.h"
#include "support/TempDir.h"
#include "toolkit/Encoding.h"
#include "toolkit/HtmlTableWriter.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace fs {
namespace {

// Three columns, the middle one a hidden spacer, as the form lays them out.
FundList SmallList() {
    // Each column is given as {heading, width}.
    FundList list({{"序号", 40}, {"10", 1}, {"基金名称", 200}});
    // The cells hold <, > and &, so the expected table can show that the HTML export writes them
    // unescaped. The middle column holds "" in one row and "x" in the other, which shows that
    // spacer cells are still written.
    const std::vector<std::vector<std::string>> rows = {
        {"1", "", "华夏<成长>&混合"},
        {"2", "x", "a & b"},
    };
    for (const auto& cells : rows) {
        const int row = list.insertRow();
        for (int column = 0; column < 3; ++column) {
            list.setCell(row, column, cells[static_cast<std::size_t>(column)]);
        }
    }
    return list;
}

// A ranking-shaped list: cell (r, c) is "r:c", column 1 a code with leading
// zeros, column 3 a number.
FundList RankingRows(int rows) {
    FundList list(RankingListLayout());
    const BulkChange bulk(list);
    for (int r = 0; r < rows; ++r) {
        const int row = list.insertRow();
        for (int c = 0; c < list.columnCount(); ++c) {
            list.setCell(row, c, std::to_string(r) + ":" + std::to_string(c));
        }
        // Row 0 gets "001000" in column 1: a code with leading zeros, which the workbook must keep
        // as text. Column 3 gets "0.25", a plain number, which the workbook checks below look for
        // in B2 and D2.
        list.setCell(row, 1, "00" + std::to_string(1000 + r));
        list.setCell(row, 3, std::to_string(r) + ".25");
    }
    return list;
}

// Every line, the last one included, ends in CRLF, as the exported table does.
std::string Crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// One member of a zip file, through the unzip program; nullopt when unzip is
// missing or the member cannot be read.
std::optional<std::string> ZipMember(const std::string& zipFile, const char* member) {
    // Looking for unzip first makes a missing program a plain nullopt. Without this check the
    // process would fail to start and the tests would wait on it.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        return std::nullopt;
    }
    QProcess unzip;
    // With -p, unzip writes the member's bytes to standard output, and that output is returned as
    // they are.
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), QString::fromStdString(zipFile), QString::fromLatin1(member)});
    // A run that exceeds 60 seconds, crashes or exits with a nonzero code counts as unreadable.
    if (!unzip.waitForFinished(60000) || unzip.exitStatus() != QProcess::NormalExit ||
        unzip.exitCode() != 0) {
        return std::nullopt;
    }
    return unzip.readAllStandardOutput().toStdString();
}

class ListExportTest : public ::testing::Test {
protected:
    // Both helpers resolve names inside the test's own temporary folder.
    std::string read(const char* name) const { return dir.read(name); }
    bool exists(const char* name) const { return QFileInfo::exists(QString::fromStdString(dir.file(name))); }
    test::TempDir dir;
};

TEST_F(ListExportTest, HtmlTableHoldsTitlesAndCellsUnescapedInGbk) {
    ASSERT_TRUE(ExportList(SmallList(), dir.file("list.xls")));
    const std::string expected = Crlf({
        "<table border=\"1\">",
        "  <tr>",
        "    <th>序号</th>",
        "    <th>10</th>",
        "    <th>基金名称</th>",
        "  </tr>",
        "  <tr>",
        "    <td>1</td>",
        "    <td></td>",
        "    <td>华夏<成长>&混合</td>",
        "  </tr>",
        "  <tr>",
        "    <td>2</td>",
        "    <td>x</td>",
        "    <td>a & b</td>",
        "  </tr>",
        "</table>",
    });
    // The expected text is written in UTF-8 and converted, so the file is compared byte for byte
    // in GBK.
    EXPECT_EQ(read("list.xls"), Utf8ToGbk(expected));
}

// The file is written a slice of rows at a time; the seams must not show.
TEST_F(ListExportTest, ALongListIsTheSameTableAsWrittenInOnePiece) {
    // The row counts sit on both sides of 512, and 1300 spans more than two multiples of it.
    for (const int rows : {1, 511, 512, 513, 1300}) {
        const FundList list = RankingRows(rows);
        // The same list, given to HtmlTableBytes as one whole source, supplies the bytes the file
        // must equal.
        HtmlTableSource whole;
        whole.columnCount = list.columnCount();
        whole.rowCount = list.rowCount();
        whole.title = [&list](int column) { return list.column(column).heading; };
        whole.cell = [&list](int row, int column) { return std::string(list.cell(row, column)); };
        ASSERT_TRUE(ExportListAsHtmlTable(list, dir.file("long.xls"))) << rows;
        EXPECT_EQ(read("long.xls"), HtmlTableBytes(whole)) << rows;
    }
}

TEST_F(ListExportTest, ACellLongerThanTheReaderBufferIsCut) {
    FundList list({{"a", 10}});
    // The row is 1022 x's followed by two Chinese characters.
    list.setCell(list.insertRow(), 0, std::string(1022, 'x') + "中文");
    ASSERT_TRUE(ExportList(list, dir.file("cut.xls")));
    // 1022 + 2 would be 1024: the character that does not fit is left out.
    EXPECT_NE(read("cut.xls").find("<td>" + std::string(1022, 'x') + "</td>"), std::string::npos);
}

struct FileKindCase {
    const char* name;
    ListFileKind kind;
};

TEST(ListFileKindTest, OnlyAnXlsxNameAsksForAWorkbook) {
    // Only a name ending in ".xlsx" asks for a workbook, in any letter case and after a non-ASCII
    // folder. "xlsx" without a dot, ".xlsx.txt", a name without an extension and the empty name
    // all give an HTML table.
    const FileKindCase cases[] = {
        {"list.xls", ListFileKind::HtmlTable},      {"list.xlsx", ListFileKind::Workbook},
        {"LIST.XLSX", ListFileKind::Workbook},      {"list.xlsx.txt", ListFileKind::HtmlTable},
        {"list", ListFileKind::HtmlTable},          {"xlsx", ListFileKind::HtmlTable},
        {"目录/导出.Xlsx", ListFileKind::Workbook}, {"", ListFileKind::HtmlTable},
    };
    for (const FileKindCase& c : cases) {
        EXPECT_EQ(ListFileKindFor(c.name), c.kind) << c.name;
    }
}

struct RefusalCase {
    const char* label;
    FundList list;
    const char* fileName;
};

// Neither kind of file is written for a list without rows or columns, and an
// existing file of that name stays as it was.
TEST_F(ListExportTest, AnEmptyListIsRefusedWithoutTouchingTheFile) {
    const RefusalCase cases[] = {
        {"columns_no_rows_xls", FundList({{"a", 10}, {"b", 10}}), "old.xls"},
        {"columns_no_rows_xlsx", FundList({{"a", 10}, {"b", 10}}), "old.xlsx"},
        {"no_columns_xls", FundList(), "old.xls"},
        {"no_columns_xlsx", FundList(), "old.xlsx"},
    };
    for (const RefusalCase& c : cases) {
        // The old content is written again before each case, so the check proves that the refused
        // export did not touch the file.
        dir.write(c.fileName, "previous");
        EXPECT_FALSE(ExportList(c.list, dir.file(c.fileName))) << c.label;
        EXPECT_EQ(read(c.fileName), "previous") << c.label;
    }
}

TEST_F(ListExportTest, AFileThatCannotBeCreatedFails) {
    // The "missing" folder is never created in the temporary folder, so neither file can be
    // opened. The check afterwards shows that nothing is left behind.
    for (const char* name : {"missing/list.xls", "missing/list.xlsx"}) {
        EXPECT_FALSE(ExportList(SmallList(), dir.file(name))) << name;
        EXPECT_FALSE(exists(name)) << name;
    }
    // A folder where the file should be.
    EXPECT_FALSE(ExportList(SmallList(), dir.path())) << "folder";
}

struct NumberCase {
    const char* text;
    std::optional<double> number;
};

TEST(WorkbookNumberTest, OnlyAWholeCellThatIsAPlainNumberIsStoredAsOne) {
    // As the cases show, a number here means an optional minus sign, then digits with no leading
    // zero unless the whole part is a single 0, then an optional fraction with at least one digit,
    // and at most 15 significant digits. "1.50" passes, but "-0", a plus sign, spaces, exponents,
    // separators, percent signs and full-width digits do not.
    const NumberCase cases[] = {
        {"1.25", 1.25},
        {"89", 89},
        {"-59", -59},
        {"0", 0},
        {"0.3", 0.3},
        {"-0.0625", -0.0625},
        {"1.50", 1.5},
        {"123456789012345", 123456789012345.0},
        {"0.000000000000000123456789012345", 0.000000000000000123456789012345},
        {"000001", std::nullopt}, // fund codes keep their zeros
        {"01.5", std::nullopt},
        {"-012", std::nullopt},
        {"1234567890123456", std::nullopt}, // beyond Excel's 15 digits
        {"1000000000000000000", std::nullopt},
        {"1.0000000000000001", std::nullopt},
        {"-0", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1e5", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"12.5%", std::nullopt},
        {"2021-11-19", std::nullopt},
        {"1,000", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"１２", std::nullopt}, // full-width digits
    };
    for (const NumberCase& c : cases) {
        const std::optional<double> number = WorkbookNumberOf(c.text);
        // ASSERT stops the case on a mismatch before *number is read. EXPECT_DOUBLE_EQ then allows
        // the few-ULP error of decimal fractions.
        ASSERT_EQ(number.has_value(), c.number.has_value()) << c.text;
        if (number) {
            EXPECT_DOUBLE_EQ(*number, *c.number) << c.text;
        }
    }
}

class WorkbookTest : public ListExportTest {
protected:
    // GTEST_SKIP in SetUp skips the test body, so no workbook check runs without unzip.
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
            GTEST_SKIP() << "unzip is not installed";
        }
    }
};

TEST_F(WorkbookTest, TheSheetHasABoldTitleRowNumbersAsNumbersAndCodesAsText) {
    FundList list = RankingRows(2);
    // These cells are in list row 1, which is sheet row 3, because the title takes sheet row 1.
    list.setCell(1, 2, "华夏<成长>&混合");
    list.setCell(1, 5, ""); // an empty cell is simply absent
    const std::string file = dir.file("list.xlsx");
    ASSERT_TRUE(ExportList(list, file));
    EXPECT_EQ(read("list.xlsx").substr(0, 2), "PK");

    const std::optional<std::string> sheet = ZipMember(file, "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet.has_value());
    const QString xml = QString::fromStdString(*sheet);
    // The style index of the first title cell is captured so that the last title cell can be
    // required to carry the same index.
    const QString titleStyle =
        QRegularExpression(
            QStringLiteral("<c r=\"A1\" s=\"(\\d+)\" t=\"inlineStr\"><is><t>序号</t></is></c>"))
            .match(xml)
            .captured(1);
    ASSERT_FALSE(titleStyle.isEmpty()) << sheet->substr(0, 2000);
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<c r=\"BX1\" s=\"%1\" t=\"inlineStr\"><is><t>卖出尾号</t></is></c>")
                         .arg(titleStyle)));
    // Codes stay text with their zeros; plain numbers are numbers.
    EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"B2\" t=\"inlineStr\"><is><t>001000</t></is></c>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"D2\"><v>0.25</v></c>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"D3\"><v>1.25</v></c>")));
    // Unlike the HTML table, the workbook escapes <, > and & inside its XML.
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<c r=\"C3\" t=\"inlineStr\"><is><t>华夏&lt;成长&gt;&amp;混合</t>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"E3\" t=\"inlineStr\"><is><t>1:4</t></is></c>")));
    // The emptied cell has no element at all in the sheet.
    EXPECT_FALSE(xml.contains(QStringLiteral("r=\"F3\"")));

    const std::optional<std::string> styles = ZipMember(file, "xl/styles.xml");
    ASSERT_TRUE(styles.has_value());
    // The title style is the first one after the default, and it is bold.
    EXPECT_EQ(titleStyle, QStringLiteral("1"));
    EXPECT_NE(styles->find("<b/>"), std::string::npos);
}

TEST_F(WorkbookTest, ColumnWidthsFollowTheListLayout) {
    const FundList list = RankingRows(1);
    const std::string file = dir.file("widths.xlsx");
    ASSERT_TRUE(ExportList(list, file));
    const std::optional<std::string> sheet = ZipMember(file, "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet.has_value());

    // The file keeps a width as pixels / 7 (in 1/256 steps, the cell
    // padding included).
    const QRegularExpression column(QStringLiteral("<col min=\"(\\d+)\" max=\"(\\d+)\" width=\"([0-9.]+)\""));
    int seen = 0;
    for (auto it = column.globalMatch(QString::fromStdString(*sheet)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const double width = match.captured(3).toDouble();
        // Rounding absorbs the 1/256 steps. A width stored as 5.71484375 gives 40.0039, which
        // reads back as 40 pixels.
        const int pixels = static_cast<int>(std::lround(width * 7));
        for (int c = match.captured(1).toInt(); c <= match.captured(2).toInt(); ++c, ++seen) {
            EXPECT_EQ(pixels, list.column(c - 1).width) << "column " << c - 1;
        }
    }
    EXPECT_EQ(seen, list.columnCount());
}

TEST_F(WorkbookTest, AnOverlongCellIsCutToExcelsLimit) {
    FundList list({{"a", 10}});
    list.setCell(list.insertRow(), 0, std::string(40000, 'x'));
    const std::string file = dir.file("long.xlsx");
    ASSERT_TRUE(ExportList(list, file));
    const std::optional<std::string> sheet = ZipMember(file, "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet.has_value());
    // 32767 x's survive, closed at once by </t>.
    EXPECT_NE(sheet->find("<t>" + std::string(32767, 'x') + "</t>"), std::string::npos);
}

// A market-sized list in both kinds: every row arrives.
TEST_F(ListExportTest, TwentyThousandRowsAreExportedCompletely) {
    const FundList list = RankingRows(20000);
    ASSERT_TRUE(ExportList(list, dir.file("big.xls")));
    const std::string table = read("big.xls");
    // The last cell, row 19999 and column 75, must close the final row and the table. The expected
    // count of 20001 row openings is the title row plus 20000 data rows.
    EXPECT_NE(table.find("    <td>19999:75</td>\r\n  </tr>\r\n</table>\r\n"), std::string::npos);
    std::size_t rowLines = 0;
    for (std::size_t at = table.find("  <tr>\r\n"); at != std::string::npos;
         at = table.find("  <tr>\r\n", at + 1)) {
        ++rowLines;
    }
    EXPECT_EQ(rowLines, 20001u);

    const std::string workbook = dir.file("big.xlsx");
    ASSERT_TRUE(ExportList(list, workbook));
    const std::optional<std::string> sheet = ZipMember(workbook, "xl/worksheets/sheet1.xml");
    // The HTML half has already been checked, so only the workbook half is skipped when unzip is
    // absent.
    if (!sheet) {
        GTEST_SKIP() << "unzip is not installed";
    }
    // BX20001 is column 76 of the last sheet row: 20000 data rows after the title.
    EXPECT_NE(sheet->find("<c r=\"BX20001\" t=\"inlineStr\"><is><t>19999:75</t></is></c></row>"),
              std::string::npos);
}

} // namespace
} // namespace fs
