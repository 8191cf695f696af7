#pragma once

#include "lists/FundList.h"

#include <vector>

// The two lists of the holdings view: one row per fund, and one row per
// stock held by one of those funds.
namespace fs {

namespace holdings {
// Fund list 超级列表框_基金持仓1.
inline constexpr int kFundNumber = 0;
inline constexpr int kFundCode = 1;
inline constexpr int kFundName = 2;
inline constexpr int kFundComposite = 3;
inline constexpr int kFundStockScoreSum = 4;
inline constexpr int kFundWeightedScore = 5;
inline constexpr int kFundRatingScore = 6;

// Stock list 超级列表框_基金持仓2.
inline constexpr int kStockNumber = 0; // "3-7": fund number, stock number within the fund
inline constexpr int kStockFundCode = 1;
inline constexpr int kStockFundName = 2;
inline constexpr int kStockCode = 3;
inline constexpr int kStockName = 4;
inline constexpr int kStockShares = 5;
inline constexpr int kStockPrice = 6;
inline constexpr int kStockValue = 7;
inline constexpr int kStockNetShare = 8; // percent of the fund's net value
inline constexpr int kStockInstitutions = 9;
inline constexpr int kStockVerdict = 10;
inline constexpr int kStockScore = 11;
inline constexpr int kStockBeaten = 12;
inline constexpr int kStockRatingScore = 14;
inline constexpr int kStockShortTerm = 18;
inline constexpr int kStockMiddleTerm = 19;
inline constexpr int kStockLongTerm = 20;
} // namespace holdings

std::vector<ListColumn> HoldingsFundColumns();
std::vector<ListColumn> HoldingsStockColumns();

} // namespace fs
