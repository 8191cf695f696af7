#pragma once

#include "analysis/Holdings.h"
#include "analysis/Ratings.h"
#include "analysis/RequestBatch.h"

#include <map>
#include <string>
#include <vector>

// The request halves of the holdings operations: they only read the web and
// so run on a worker thread; the results are applied to the lists with the
// operations of Holdings.h.
namespace fs::holdings {

struct FundStocks {
    FundRow fund;
    std::vector<StockPosition> positions;
};

// The holdings of every fund, in order. A cancelled batch gives the funds
// fetched so far.
std::vector<FundStocks> FetchStocks(const std::vector<FundRow>& funds, const RequestBatch& batch);

struct DiagnosisResults {
    std::map<std::string, StockDiagnosis> diagnoses;
    // The block of the last page fetched (the clipboard gets it).
    std::string lastRawBlock;
    bool fetchedAny = false;
};

// One request per stock code.
DiagnosisResults FetchDiagnoses(const std::vector<std::string>& stockCodes, const RequestBatch& batch);

// The rating score text of each stock: one request per stock, scored
// against one reading of the server time.
std::map<std::string, std::string> FetchRatingScores(const std::vector<std::string>& stockCodes,
                                                     const RatingPoints& points, const RequestBatch& batch);

} // namespace fs::holdings
