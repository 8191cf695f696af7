/*
 * Builds the layout once, on first call, as a function-local static, and returns that same vector
 * each time. The order of entries is the column numbering in PortfolioColumns.h.
 */
#include "portfolio/PortfolioColumns.h"

namespace fs::portfolio {

const std::vector<ListColumn>& PortfolioListLayout() {
    static const std::vector<ListColumn> layout = {
        {"序号", 40},      {"*基金代码", 75}, {"基金名称", 200}, {"净值", 60},     {"净值日期", 90},
        {"昨日比率", 70},  {"6", 1},          {"昨收", 70},      {"预测今收", 70}, {"实时预测", 70},
        {"$当前市值", 80}, {"$持有收益", 80}, {"收益率", 70},    {"13", 1},        {"14", 1},
        {"15", 1},         {"16", 1},         {"17", 1},         {"*购买量", 80},  {"*购买单价", 80},
        {"购买日期", 90},
    };
    return layout;
}

} // namespace fs::portfolio
