/*
 * Runs the blocking web requests of the holdings view, one request per fund or stock, in input
 * order. Each loop checks the batch's cancel flag before it starts a request and reports progress
 * first, so a cancelled batch returns the results gathered so far. The results are plain values
 * that are applied to the lists elsewhere.
 */
#include "analysis/HoldingsRequests.h"

#include "toolkit/NumberText.h"

namespace fs::holdings {

std::vector<FundStocks> FetchStocks(const std::vector<FundRow>& funds, const RequestBatch& batch) {
    std::vector<FundStocks> result;
    const int total = static_cast<int>(funds.size());
    // The cancel flag is read only between requests, so a request already running still finishes
    // and its fund is kept; the result is always a leading part of `funds`.
    for (int i = 0; i < total && !batch.Cancelled(); ++i) {
        // `done` is the count finished so far: for three funds the calls report 0, 1 and 2, and no
        // call reports 3 of 3.
        batch.Report(i, total, funds[static_cast<std::size_t>(i)].code);
        result.push_back({funds[static_cast<std::size_t>(i)],
                          FetchStockPositions(funds[static_cast<std::size_t>(i)].code)});
    }
    return result;
}

DiagnosisResults FetchDiagnoses(const std::vector<std::string>& stockCodes, const RequestBatch& batch) {
    DiagnosisResults result;
    const int total = static_cast<int>(stockCodes.size());
    for (int i = 0; i < total && !batch.Cancelled(); ++i) {
        const std::string& code = stockCodes[static_cast<std::size_t>(i)];
        batch.Report(i, total, code);
        DiagnosisPage page = FetchDiagnosis(code);
        // This is overwritten on every fetch, so it holds the last page's block even when that
        // page did not parse.
        result.lastRawBlock = std::move(page.rawBlock);
        result.fetchedAny = true;
        if (page.diagnosis) {
            // A code listed twice is fetched twice, but emplace keeps the first diagnosis.
            result.diagnoses.emplace(code, std::move(*page.diagnosis));
        }
    }
    return result;
}

std::map<std::string, std::string> FetchRatingScores(const std::vector<std::string>& stockCodes,
                                                     const RatingPoints& points, const RequestBatch& batch) {
    std::map<std::string, std::string> scores;
    // An empty list returns before RatingToday, so it makes no server-time request.
    if (stockCodes.empty()) {
        return scores;
    }
    // One date for the whole batch, so every stock's rating ages are counted to the same day.
    const QDate today = RatingToday();
    const int total = static_cast<int>(stockCodes.size());
    for (int i = 0; i < total && !batch.Cancelled(); ++i) {
        const std::string& code = stockCodes[static_cast<std::size_t>(i)];
        batch.Report(i, total, code);
        const std::vector<RatingEntry> entries = ParseRatings(FetchRatingAnswer(code));
        scores.emplace(code, FormatNumber(ScoreRatings(entries, today, points).score));
    }
    return scores;
}

} // namespace fs::holdings
