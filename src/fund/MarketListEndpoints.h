#pragma once

#include <string_view>

namespace fs {

// The Tonghuashun fund-list service, one list per fund type, in the order of
// the fund-type selector 组合框1 (全部基金, 股票型, 混合型, 债券型, 货币型,
// 理财型, 保本型, ETF, LOF, QDII, 指数型, 打新型).
inline constexpr int kMarketListTypeCount = 12;

// The path of the list for a selector index; empty outside 0..11 (no
// selection). Only the whole market (index 0) asks for 19999 funds; every
// other type asks for 9999.
std::string_view MarketListPath(int typeIndex);

// Tried, whatever the selection, when the selected list cannot be read.
inline constexpr std::string_view kMarketFallbackListPath =
    "/data/Net/info/all_F009_desc_0_0_1_9999_0_0_0_jsonp";

} // namespace fs
