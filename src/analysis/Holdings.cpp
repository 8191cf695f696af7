/*
 * List work of the holdings view on two lists: funds and their stock positions. Fund rows are
 * built from table lookups and read back as FundRow values for the requests. The positions that
 * come back are appended as stock rows, and the distinct stock codes go out for diagnosis and
 * rating. The answers are written into the stock rows, with repeated stocks copying their first
 * row. Aggregate and ApplyRatingScores then sum each fund's stock rows into the fund's own
 * columns, and RemoveFundsHolding drops funds through a selection in the stock list.
 */
#include "analysis/Holdings.h"

#include "analysis/HoldingsColumns.h"
#include "fund/FundTable.h"
#include "platform/TableStore.h"
#include "ranking/RankingFill.h"
#include "toolkit/NumberText.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace fs::holdings {

namespace {

// These are the cells a later row of the same stock copies from its first row, and exactly the
// seven that ApplyDiagnoses writes.
constexpr int kDiagnosisColumns[] = {kStockVerdict,    kStockScore,    kStockBeaten,      kStockShortTerm,
                                     kStockMiddleTerm, kStockLongTerm, kStockInstitutions};

// Row of the first occurrence of each stock code.
template <typename Visit> void ForEachStockRow(const FundList& stocks, Visit visit) {
    std::map<std::string, int, std::less<>> first;
    for (int row = 0; row < stocks.rowCount(); ++row) {
        // Codes A, B, A give visits (0, A, -1), (1, B, -1) and (2, A, 0): -1 marks a first row,
        // otherwise the value is that first row's index.
        const std::string code(stocks.cell(row, kStockCode));
        const auto [it, inserted] = first.emplace(code, row);
        visit(row, code, inserted ? -1 : it->second);
    }
}

void CopyCells(FundList& list, int from, int to, std::initializer_list<int> columns) {
    for (const int column : columns) {
        list.setCell(to, column, std::string(list.cell(from, column)));
    }
}

} // namespace

std::string Rounded2Text(double value) {
    // Adding 0.0 turns a negative zero into zero, so -0.004 rounds to plain zero before
    // formatting.
    return FormatNumber(std::round(value * 100.0) / 100.0 + 0.0);
}

std::vector<std::string> FillFunds(FundList& funds, TableStore& store,
                                   const std::vector<std::string>& codes) {
    std::vector<std::string> missing;
    // With no codes the list is left as it was rather than cleared.
    if (codes.empty()) {
        return missing;
    }
    const auto hold = store.Hold();
    const BulkChange bulk(funds);
    funds.clear();
    for (const std::string& code : codes) {
        const std::string key = FundCodeKey(code);
        // The search restarts at the first record for every code; an empty key counts as not
        // found.
        store.GoFirst();
        if (key.empty() || !store.FindNext(FundTable::Code, key)) {
            missing.push_back(code);
            continue;
        }
        const int row = funds.insertRow();
        // Numbers are the 1-based positions among the funds found, so a missing code takes no
        // number.
        funds.setCell(row, kFundNumber, std::to_string(funds.rowCount()));
        funds.setCell(row, kFundCode, store.ReadText(FundTable::Code));
        funds.setCell(row, kFundName, store.ReadText(FundTable::Name));
        funds.setCell(row, kFundComposite, store.ReadText(FundTable::Composite));
    }
    return missing;
}

std::vector<FundRow> FundRowsOf(const FundList& funds) {
    std::vector<FundRow> rows;
    rows.reserve(static_cast<std::size_t>(funds.rowCount()));
    for (int row = 0; row < funds.rowCount(); ++row) {
        rows.push_back({std::string(funds.cell(row, kFundNumber)), std::string(funds.cell(row, kFundCode)),
                        std::string(funds.cell(row, kFundName))});
    }
    return rows;
}

void AppendStocks(FundList& stocks, const FundRow& fund, const std::vector<StockPosition>& positions) {
    const BulkChange bulk(stocks);
    int k = 0;
    for (const StockPosition& position : positions) {
        const int row = stocks.insertRow();
        // k restarts at each call, so fund number 3 gives 3-1, 3-2 and so on.
        stocks.setCell(row, kStockNumber, fund.number + "-" + std::to_string(++k));
        stocks.setCell(row, kStockFundCode, fund.code);
        stocks.setCell(row, kStockFundName, fund.name);
        stocks.setCell(row, kStockCode, position.code);
        stocks.setCell(row, kStockName, position.name);
        stocks.setCell(row, kStockShares, position.shares);
        stocks.setCell(row, kStockPrice, position.price);
        stocks.setCell(row, kStockValue, position.value);
        stocks.setCell(row, kStockNetShare, position.netShare);
    }
}

std::vector<std::string> DistinctStockCodes(const FundList& stocks) {
    std::vector<std::string> codes;
    ForEachStockRow(stocks, [&](int, const std::string& code, int earlier) {
        if (earlier < 0) {
            codes.push_back(code);
        }
    });
    return codes;
}

void ApplyDiagnoses(FundList& stocks, const std::map<std::string, StockDiagnosis>& diagnoses) {
    const BulkChange bulk(stocks);
    ForEachStockRow(stocks, [&](int row, const std::string& code, int earlier) {
        // Rows run top to bottom, so the earlier row has already been written, or left as it was
        // when its stock had no diagnosis.
        if (earlier >= 0) {
            for (const int column : kDiagnosisColumns) {
                stocks.setCell(row, column, std::string(stocks.cell(earlier, column)));
            }
            return;
        }
        const auto found = diagnoses.find(code);
        if (found == diagnoses.end()) {
            return;
        }
        const StockDiagnosis& d = found->second;
        stocks.setCell(row, kStockVerdict, d.verdict);
        stocks.setCell(row, kStockScore, d.score);
        stocks.setCell(row, kStockBeaten, d.beaten);
        stocks.setCell(row, kStockShortTerm, d.shortTerm);
        stocks.setCell(row, kStockMiddleTerm, d.middleTerm);
        stocks.setCell(row, kStockLongTerm, d.longTerm);
        stocks.setCell(row, kStockInstitutions, d.institutions);
    });
}

void Aggregate(FundList& funds, const FundList& stocks) {
    struct Sums {
        double sum = 0;
        double weighted = 0;
    };
    std::map<std::string, Sums, std::less<>> byFund;
    for (int row = 0; row < stocks.rowCount(); ++row) {
        // Example: one fund's rows with scores 2 and 3 and shares 10 and 20 give a sum of 5 and a
        // weighted total of 2×10 + 5×20 = 120, written as 5 and 1.2 before formatting.
        Sums& sums = byFund[std::string(stocks.cell(row, kStockFundCode))];
        sums.sum += NumberOf(stocks.cell(row, kStockScore));
        // The running sum, not the row's own score, carries the weight.
        sums.weighted += sums.sum * NumberOf(stocks.cell(row, kStockNetShare));
    }
    const BulkChange bulk(funds);
    for (int row = 0; row < funds.rowCount(); ++row) {
        const auto found = byFund.find(funds.cell(row, kFundCode));
        // A fund with no stock rows gets 0 in both columns.
        const Sums sums = found == byFund.end() ? Sums{} : found->second;
        funds.setCell(row, kFundStockScoreSum, Rounded2Text(sums.sum));
        funds.setCell(row, kFundWeightedScore, Rounded2Text(sums.weighted / 100.0));
    }
}

void ApplyRatingScores(FundList& funds, FundList& stocks, const std::map<std::string, std::string>& scores) {
    {
        const BulkChange bulk(stocks);
        ForEachStockRow(stocks, [&](int row, const std::string& code, int earlier) {
            if (earlier >= 0) {
                CopyCells(stocks, earlier, row, {kStockRatingScore});
                return;
            }
            if (const auto found = scores.find(code); found != scores.end()) {
                stocks.setCell(row, kStockRatingScore, found->second);
            }
        });
    }
    std::map<std::string, double, std::less<>> byFund;
    for (int row = 0; row < stocks.rowCount(); ++row) {
        byFund[std::string(stocks.cell(row, kStockFundCode))] +=
            NumberOf(stocks.cell(row, kStockRatingScore));
    }
    // Column 3 keeps the fund's composite score: a value mixed from another
    // fund's stock row would mislead.
    const BulkChange bulk(funds);
    for (int row = 0; row < funds.rowCount(); ++row) {
        const auto found = byFund.find(funds.cell(row, kFundCode));
        funds.setCell(row, kFundRatingScore,
                      Rounded2Text(found == byFund.end() ? 0.0 : found->second / 10.0));
    }
}

int RemoveFundsHolding(const FundList& stocks, FundList& target) {
    if (stocks.currentRow() < 0) {
        return -1;
    }
    std::set<std::string> chosen;
    for (const int row : stocks.selectedRows()) {
        // The selected rows supply the stock codes; every stock row holding one of these codes,
        // selected or not, then names a fund to delete.
        chosen.emplace(stocks.cell(row, kStockCode));
    }
    std::set<int> rows;
    for (int row = 0; row < stocks.rowCount(); ++row) {
        if (chosen.count(std::string(stocks.cell(row, kStockCode))) == 0) {
            continue;
        }
        const std::string_view fund = stocks.cell(row, kStockFundCode);
        // Only the first target row with the fund code is taken; the set merges repeats and sorts
        // the rows for removeRows.
        for (int t = 0; t < target.rowCount(); ++t) {
            if (target.cell(t, kFundCode) == fund) {
                rows.insert(t);
                break;
            }
        }
    }
    target.removeRows(std::vector<int>(rows.begin(), rows.end()));
    return static_cast<int>(rows.size());
}

std::string FundNotFoundNotice(std::string_view code) {
    return "代码  " + std::string(code) + "  的基金，未找到！";
}

std::string RemovedHoldersNotice(int removed) {
    return "共有: " + std::to_string(removed) + " 只基金含有这些股票，他们已经被删除了。";
}

} // namespace fs::holdings
