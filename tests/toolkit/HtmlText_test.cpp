/*
 * Checks HtmlToPlainText, which turns markup or a cut-off page fragment into its visible text.
 * Blocks and br become CRLF line breaks, table cells become tabs, and blanks collapse outside pre.
 * Entities are decoded, and scripts, comments, form controls and hidden elements are dropped. The
 * deep-nesting case needs the walk to go 20000 elements deep without recursing.
 */
#include "toolkit/HtmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace fs {
namespace {

struct TextCase {
    const char* name;
    std::string html;
    std::string text;
};

// Rules the table shows: neighbouring or nested block edges merge into one line break, and empty
// blocks add none. A br directly before a block's end adds nothing, but a br after a block makes
// an empty line. In tables, cells join with tabs, so an empty cell yields two tabs in a row, and
// blanks between cells are dropped.
TEST(HtmlTextTest, GivesTheVisibleTextWithItsLines) {
    const TextCase cases[] = {
        {"empty", "", ""},
        {"plain text", "基金经理", "基金经理"},
        // Line breaks.
        {"br ends a line", "a<br>b", "a\r\nb"},
        {"two br leave an empty line", "a<br><br>b", "a\r\n\r\nb"},
        {"br at the start and end", "<br>a<br>", "\r\na\r\n"},
        {"blocks start and end lines", "x<div>a</div>y", "x\r\na\r\ny"},
        {"adjacent blocks give one break", "<div>a</div><p>b</p>", "a\r\nb"},
        {"nested blocks give one break", "<div><div><p>a</p></div></div><div><div>b</div></div>", "a\r\nb"},
        {"empty blocks give nothing", "a<div></div><div> </div>b", "a\r\nb"},
        {"br before a block end adds no empty line", "<div>a<br></div><div>b</div>", "a\r\nb"},
        {"br after a block keeps its line", "<div>a</div><br>b", "a\r\n\r\nb"},
        {"list items", "<ul><li>one</li><li>two</li></ul>", "one\r\ntwo"},
        {"headings", "<h3>title</h3>text", "title\r\ntext"},
        {"table rows and cells",
         "<table><tr><td>a</td> <td>b</td></tr>\n<tr><th>c</th><td></td><td>d</td></tr></table>",
         "a\tb\r\nc\t\td"},
        // Blanks.
        {"blanks collapse", "a  \t\n b", "a b"},
        {"blanks at line ends vanish", "  a  <br>  b  ", "a\r\nb"},
        {"blank across inline elements", "a <b> b</b> <i>c</i>", "a b c"},
        {"no blank where the source has none", "<b>基</b><i>金</i>", "基金"},
        {"blank before a block vanishes", "a <div> b </div> c", "a\r\nb\r\nc"},
        {"pre keeps blanks and lines", "<pre>  a  b\n c</pre>d", "  a  b\r\n c\r\nd"},
        {"pre drops its first line end", "<pre>\nx</pre>", "x"},
        {"no-break space is kept", "a&nbsp;&nbsp;b",
         "a\xC2\xA0\xC2\xA0"
         "b"},
        // Entities and what is not shown.
        {"entities decoded", "&lt;5%&gt; &amp; &quot;&#x4E2D;&#22269;&quot;", "<5%> & \"中国\""},
        {"bare ampersand kept", "A&B", "A&B"},
        {"script and style dropped", "a<script>var x = '<b>';</script><style>p{}</style>b", "ab"},
        {"comments dropped", "a<!-- hidden -->b", "ab"},
        {"noscript, template, title dropped", "<noscript>n</noscript><template>t</template><title>x</title>a",
         "a"},
        {"form controls show no text", "a<textarea>t</textarea><select><option>o</option></select>b", "ab"},
        {"hidden attribute", "a<span hidden>x</span>b", "ab"},
        {"inline display none", "a<div style=\"color:red; DISPLAY : none\">x</div>b", "ab"},
        {"other display values shown", "a<span style=\"display:none-ish;display:inline\">x</span>b", "axb"},
        // Fragments as pages cut them.
        {"cut-off markup", "</div><span>经理</span></div><div class=\"x\">张三<a href=", "经理\r\n张三"},
        {"unclosed tags", "<div><b>a<div>b", "a\r\nb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HtmlToPlainText(c.html), c.text);
    }
}

// This is 20000 unclosed spans. A walk that recursed once per element would go 20000 calls deep.
TEST(HtmlTextTest, DeepNestingIsWalkedWithoutRecursion) {
    std::string html;
    for (int i = 0; i < 20000; ++i) {
        html += "<span>";
    }
    html += "x";
    EXPECT_EQ(HtmlToPlainText(html), "x");
}

// The indentation and newlines of the block vanish, and spans stay inline. The &nbsp; stays as
// U+00A0 after a collapsed ordinary space.
TEST(HtmlTextTest, ManagerBlockSplitsIntoItsLines) {
    const std::string block = R"(
        <div class="info">
          <h4><a href="/m/1">张三</a></h4>
          <p>任职时间：2015-06-01</p>
          <p>现任基金资产规模：<span>120.50</span>亿 &nbsp;现任基金数量：<span>6</span>只</p>
        </div>)";
    EXPECT_EQ(HtmlToPlainText(block),
              "张三\r\n任职时间：2015-06-01\r\n现任基金资产规模：120.50亿 \xC2\xA0现任基金数量：6只");
}

} // namespace
} // namespace fs
