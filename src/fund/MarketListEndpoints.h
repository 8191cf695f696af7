#pragma once

#include <string>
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

// A list path names its page and page size near its end:
// "…_{page}_{size}_0_0_0_jsonp". The page size the path asks for; 0 when the
// path does not have that shape.
int MarketListPageSize(std::string_view listPath);

// The same list's page `page` (from 1); the path unchanged when it does not
// have that shape.
std::string MarketListPagePath(std::string_view listPath, int page);

// At most this many pages are asked of one list, whatever the service says.
inline constexpr int kMaxMarketListPages = 100;

} // namespace fs
