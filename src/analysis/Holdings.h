#pragma once

#include "analysis/StockDiagnosis.h"
#include "analysis/StockPositions.h"
#include "lists/FundList.h"

#include <map>
#include <string>
#include <vector>

namespace fs {

class TableStore;

// The list work of the holdings view. The requests happen elsewhere (see
// HoldingsRequests.h), so these run on the thread that owns the lists.
namespace holdings {

// The query limits: funds of the my-query button, stock rows of a
// diagnosis.
inline constexpr int kQueryListFundLimit = 200;
inline constexpr int kDiagnosisStockLimit = 400;
// The slider position a query ends with, and the fund list's width for a
// position.
inline constexpr int kSliderAfterQuery = 28;
inline constexpr int FundListWidthForSlider(int position) {
    return position * 3 + 306;
}

// One fund row as the stock rows copy it.
struct FundRow {
    std::string number;
    std::string code;
    std::string name;
};

// Rebuilds the fund list from fund codes looked up in the current table of
// `store`: one row per code found (number, code, name, composite score).
// Gives the codes the table lacks, in order. Nothing happens without codes.
std::vector<std::string> FillFunds(FundList& funds, TableStore& store, const std::vector<std::string>& codes);

// The fund rows, top to bottom: what FetchStocks asks the holdings of.
std::vector<FundRow> FundRowsOf(const FundList& funds);

// Appends one stock row per position (numbered "fund number-k").
void AppendStocks(FundList& stocks, const FundRow& fund, const std::vector<StockPosition>& positions);

// The stock codes of the stock list that need a request: each code once, in
// the order of its first row.
std::vector<std::string> DistinctStockCodes(const FundList& stocks);

// Writes the diagnoses into the stock rows, top to bottom: a row whose stock
// an earlier row holds copies that row's diagnosis cells; otherwise the
// stock's diagnosis, when it has one, fills the row. A stock without one
// leaves its row unchanged.
void ApplyDiagnoses(FundList& stocks, const std::map<std::string, StockDiagnosis>& diagnoses);

// Columns 4 ("股票分和") and 5 ("比例加权") of every fund row from its stock
// rows, in list order: the running sum of the stock scores, and the sum of
// running sum × net-value share ÷ 100, both rounded to 2 places.
void Aggregate(FundList& funds, const FundList& stocks);

// Writes the rating scores (text per stock code) into column 14 the same
// way as ApplyDiagnoses, then column 6 of every fund row: the sum of its
// stock rows' rating scores ÷ 10, rounded to 2 places.
void ApplyRatingScores(FundList& funds, FundList& stocks, const std::map<std::string, std::string>& scores);

// Deletes from `target` the funds that hold a stock of the selected stock
// rows (the first row of each such fund code). Gives the number of rows
// deleted; -1, and nothing deleted, when the stock list has no current row.
int RemoveFundsHolding(const FundList& stocks, FundList& target);

// The notices of the holdings view.
std::string FundNotFoundNotice(std::string_view code);
std::string RemovedHoldersNotice(int removed);
inline constexpr std::string_view kEmptyListNotice = "空列表，逗我玩呢？";
inline constexpr std::string_view kQueryListLimitNotice = "持仓查询，最多不能超过200个基金。";
inline constexpr std::string_view kDiagnosisLimitNotice = "持仓查询，最多不能超过40个基金、400个股票。";
inline constexpr std::string_view kQueryStartNotice =
    "正在下载数据，数据量大，请稍候~\r\n\r\n为什么不做多线程等优化，因为作者已经做了后台多线程，"
    "等几十种优化方式，\r\n得出的结论是：任何前台的动态、人性化体验，都影响性能。\r\n"
    "还是老实卡着吧，能快20-60秒呢！";

// A real rounded to 2 places as list text.
std::string Rounded2Text(double value);

} // namespace holdings
} // namespace fs
