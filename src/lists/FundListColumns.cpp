#include "lists/FundListColumns.h"

namespace fs {

// Headings such as "10" or "2333" belong to 1-pixel spacer columns; they are
// part of the layout all the same, since rows are addressed by column number.

const std::vector<ListColumn>& RankingListLayout() {
    // 超级列表框2, 超级列表框4
    static const std::vector<ListColumn> columns = {
        {"序号", 40},      {"基金代码", 70},  {"基金名称", 200}, {"净值", 60},     {"净值日期", 90},
        {"日", 50},        {"周", 60},        {"月", 60},        {"季", 60},       {"一年", 60},
        {"10", 1},         {"三年", 60},      {"综合得分", 70},  {"乖离开合", 70}, {"当日预测", 70},
        {"预测综合", 70},  {"预测zf", 60},    {"破月线", 75},    {"破季线", 75},   {"破半年线", 75},
        {"20", 1},         {"破年线", 75},    {"排位浮动5", 80}, {"多头排列", 70}, {"概念1", 100},
        {"概念2", 100},    {"成立时间", 100}, {"基金规模", 70},  {"规模同比", 70}, {"规模环比", 70},
        {"30", 1},         {"当前排名", 70},  {"排名浮动", 70},  {"当前持仓", 70}, {"持仓浮动", 70},
        {"变异指数", 70},  {"散户比例", 70},  {"机构比例", 70},  {"内部比例", 70}, {"39", 1},
        {"40", 1},         {"选股评价", 70},  {"收益评价", 70},  {"抗风险f", 70},  {"稳定性f", 70},
        {"择时评价", 70},  {"综合评价", 70},  {"间隔", 50},      {"基金经理", 70}, {"从业天数", 70},
        {"50", 1},         {"最大收益", 70},  {"最大回撤", 70},  {"从业年报", 70}, {"任职收益", 70},
        {"同类回报", 70},  {"沪深 300", 70},  {"经理打分", 1},   {"阿尔法", 70},   {"任职基数", 70},
        {"60", 1},         {"任职规模", 70},  {"经验能力", 70},  {"收益能力", 70}, {"抗风险p", 70},
        {"稳定性p", 70},   {"择时能力", 70},  {"综合能力", 70},  {"2333", 1},      {"间隔", 1},
        {"70", 1},         {"2333", 1},       {"该基警示", 500}, {"预留", 50},     {"预留", 50},
        {"卖出尾号", 150},
    };
    return columns;
}

const std::vector<ListColumn>& PopularityListLayout() {
    // 超级列表框3, 超级列表框8: filled through the same column map as the
    // ranking list, so they carry its first 52 headings; headings of their
    // own would sit over other columns' data (the three-year return under
    // 综合得分).
    static const std::vector<ListColumn> columns(RankingListLayout().begin(),
                                                 RankingListLayout().begin() + kPopularityListColumnCount);
    return columns;
}

const std::vector<ListColumn>& HomeListLayout() {
    // 超级列表框1
    static const std::vector<ListColumn> columns = {
        {"序号", 40}, {"基金代码", 70}, {"基金名称", 200}, {"净值", 60},   {"日", 50},   {"周", 60},
        {"月", 60},   {"季", 60},       {"半年", 60},      {"一年", 60},   {"三年", 60}, {"成立", 60},
        {"得分", 70}, {"振幅", 70},     {"综合得分", 70},  {"zf得分", 60},
    };
    return columns;
}

} // namespace fs
