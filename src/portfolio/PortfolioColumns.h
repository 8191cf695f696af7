#pragma once

#include "lists/FundList.h"

#include <vector>

// The columns of the 【我的收益】 list. Columns 1, 10, 11, 18 and 19 are typed
// by the user ("*" and "$" in their headings), the others are filled in.
namespace fs::portfolio {

inline constexpr int kNumberColumn = 0;        // 序号: line of the holding in the loaded text
inline constexpr int kCodeColumn = 1;          // *基金代码
inline constexpr int kNameColumn = 2;          // 基金名称
inline constexpr int kNetValueColumn = 3;      // 净值
inline constexpr int kNetDateColumn = 4;       // 净值日期
inline constexpr int kDayChangeColumn = 5;     // 昨日比率, percent
inline constexpr int kYesterdayGainColumn = 7; // 昨收
inline constexpr int kTodayGainColumn = 8;     // 预测今收
inline constexpr int kEstimateColumn = 9;      // 实时预测, percent as the service sent it
inline constexpr int kMarketValueColumn = 10;  // $当前市值
inline constexpr int kProfitColumn = 11;       // $持有收益
inline constexpr int kReturnRateColumn = 12;   // 收益率, percent
inline constexpr int kSharesColumn = 18;       // *购买量
inline constexpr int kPriceColumn = 19;        // *购买单价
inline constexpr int kPurchaseDateColumn = 20; // 购买日期, free text
inline constexpr int kColumnCount = 21;

// The 21 columns with their headings and widths; the unused columns 6 and
// 13 to 17 are 1-pixel spacers headed by their own number.
const std::vector<ListColumn>& PortfolioListLayout();

} // namespace fs::portfolio
