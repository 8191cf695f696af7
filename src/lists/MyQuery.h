#pragma once

#include "lists/AddFunds.h"
#include "lists/FundList.h"

#include <string>
#include <string_view>

// The 【我的查询】 list and the code lines it is filled from and saved to.
namespace fs {

// Empties the list and fills it with the funds of the box's lines, in order
// and numbered from 1: each line's first six characters are its code, empty
// lines are skipped, codes the fund table lacks are reported by `add`.
void FillMyQuery(std::string_view boxText, FundList& myQuery, const AddFundsAtTop& add);

// The code-file text that keeps only the list's codes: for every row, top to
// bottom, its code (column 1), a quantity of 100 units and its net value
// (column 3): "code,100,netvalue\r\n".
std::string MyQueryCodeLines(const FundList& myQuery);

// The code-file text with the list's codes added after it, one per line, and
// repeated codes removed: an entry already in the file keeps its quantity and
// price, a later line of the same code goes. A file whose last line has no
// line break gets one, so that line stays as it was.
std::string MergeMyQueryIntoCodes(std::string_view codeFileText, const FundList& myQuery);

// Adds the codes of the portfolio list (column 1 of every row) at the top of
// the my-query list; the rows already there move down.
void PortfolioToMyQuery(const FundList& portfolio, FundList& myQuery, const AddFundsAtTop& add);

} // namespace fs
