/*
 * Checks that ReadManagerFigures takes a manager's asset size, fund count, tenure annual return,
 * maximum return and maximum drawdown from a manager block's lines by their labels, whether the
 * value sits on the label's line or on the next one. Every case runs through one loop that
 * compares all five fields. A missing figure comes back as empty text, and a block with no labels
 * at all is read from its fixed lines.
 */
#include "fund/profile/ManagerBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

using Lines = std::vector<std::string>;

// The block as the page lays it out, each figure on the line after its label. The drawdown's
// full-width percent sign is dropped from the expected value.
const Lines kBlock = {"基金经理：张三",
                      "任职日期：2019-03-01",
                      "张三，硕士，8年又179天证券从业经历，曾任研究员、投资经理。",
                      "现任基金资产规模：69.77亿　现任基金数量：6只",
                      "任职年化回报",
                      "12.34%",
                      "同类平均：8.10%",
                      "任职期间最大收益",
                      "88.20%",
                      "沪深300同期：5.00%",
                      "任职期间最大回撤",
                      "-23.45％"};

// Splits the résumé in two, so every line after it moves down by one; the figures must still be
// found.
Lines BrokenResume() {
    Lines lines = kBlock;
    lines[2] = "张三，硕士，8年又179天证券从业经历，";
    lines.insert(lines.begin() + 3, "曾任研究员、投资经理。");
    return lines;
}

TEST(ManagerBlock, FiguresAreFoundByTheirLabelsWhateverTheLineBreaks) {
    const struct {
        const char* label;
        Lines lines;
        ManagerFigures figures;
    } cases[] = {
        {"as the page has it", kBlock, {"69.77", "6", "12.34", "88.20", "-23.45"}},
        {"the résumé broken in two", BrokenResume(), {"69.77", "6", "12.34", "88.20", "-23.45"}},
        {"value on the label's line",
         {"现任基金资产规模：1.5亿", "现任基金数量：2只", "任职年化回报：-3.2%", "任职期间最大回报 40%",
          "任职期间最大回撤：12.5％"},
         {"1.5", "2", "-3.2", "40", "12.5"}},
        {"a new manager without figures",
         {"基金经理：李四", "任职日期：2024-01-02", "李四，博士。",
          "现任基金资产规模：3亿　现任基金数量：1只", "暂无任职回报数据"},
         {"3", "1", "", "", ""}},
        {"a label without its number", {"任职年化回报", "--"}, {"", "", "", "", ""}},
        // No labels at all: the lines the block has always carried them on.
        {"no labels",
         {"1", "2", "3", "4", "5", "7.5%", "7", "8", "9.25%", "10", "11", "-4.5％"},
         {"", "", "7.5", "9.25", "-4.5"}},
        {"no block", {}, {"", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ManagerFigures figures = ReadManagerFigures(c.lines);
        EXPECT_EQ(figures.assets, c.figures.assets);
        EXPECT_EQ(figures.funds, c.figures.funds);
        EXPECT_EQ(figures.yearReturn, c.figures.yearReturn);
        EXPECT_EQ(figures.maxReturn, c.figures.maxReturn);
        EXPECT_EQ(figures.maxDrawdown, c.figures.maxDrawdown);
    }
}

} // namespace
} // namespace fs
