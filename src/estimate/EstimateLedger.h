#pragma once

#include "estimate/AccuracyFigures.h"
#include "estimate/FundHoldings.h"
#include "estimate/HoldingsEstimate.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct sqlite3;

// Every estimate the program made, beside the change the fund published
// for that day, in history.db (tables of their own next to the ranking
// archive), and the holdings the estimates look through.
namespace fs::estimate {

struct LedgerRow {
    std::string day; // Beijing date of the estimate, "YYYY-MM-DD"
    std::string code;
    EstimateMethod method = EstimateMethod::Scaled;
    double estimate = 0;             // percent, 2 decimals
    std::optional<double> coverage;  // percent, 1 decimal; none for the services
    std::string quoteTime;           // "YYYY-MM-DD HH:MM:SS", Beijing
    std::optional<double> published; // the published change; set when closed
};

struct PublishedChange {
    std::string netDate;
    double dayChange = 0;
};

// The holdings cache: one report per fund, with the fund's stock position
// (empty when its profile has none) and when it was fetched.
struct CachedHoldings {
    HoldingsReport report;
    std::optional<double> stockPosition;
    std::string fetchedDay;
};

class EstimateLedger {
public:
    EstimateLedger();
    ~EstimateLedger();
    EstimateLedger(const EstimateLedger&) = delete;
    EstimateLedger& operator=(const EstimateLedger&) = delete;

    // Opens (creating the tables when missing) the ledger in the database
    // at `path`, normally RankArchive::DefaultPath().
    bool Open(const std::string& path);
    bool IsOpen() const { return db_ != nullptr; }

    // Writes the rows in one transaction, each replacing an earlier row of
    // the same day, code and method (which reopens it), then drops the rows
    // of days more than keepDays calendar days before the newest one.
    bool Record(const std::vector<LedgerRow>& rows, int keepDays);

    // Closes every open row whose fund the lookup knows with a net value of
    // the row's day. Returns the rows closed, -1 on failure.
    int Close(const std::function<std::optional<PublishedChange>(const std::string& code)>& lookup);

    // Closed rows, newest day first: of one fund (empty code: every fund),
    // of the last `days` days that have a closed row (0: all).
    std::vector<LedgerRow> ClosedRows(const std::string& code, int days) const;
    // Every row of one fund and day (the tooltips' and tests' view).
    std::vector<LedgerRow> Rows(const std::string& day, const std::string& code) const;

    // The figures of one fund and method over its last `count` closed days.
    AccuracyFigures TrackRecord(const std::string& code, EstimateMethod method,
                                int count = kTrackRecordDays) const;
    // The same for many funds, one query prepared for all (an estimate round's lines).
    std::vector<AccuracyFigures> TrackRecords(const std::vector<std::string>& codes, EstimateMethod method,
                                              int count = kTrackRecordDays) const;

    std::optional<CachedHoldings> Holdings(const std::string& code) const;
    bool StoreHoldings(const std::string& code, const CachedHoldings& holdings);

private:
    sqlite3* db_ = nullptr;
};

// Errors (estimate − published) of closed rows.
std::vector<double> ErrorsOf(const std::vector<LedgerRow>& rows);

} // namespace fs::estimate

namespace fs {
struct MarketFundRecord;
}

namespace fs::estimate {

// Closes the ledger's open rows from the funds a download just rated (their
// new net-value dates and day changes), before or while their tables are
// written. A fund whose answer gave no day change closes nothing. The funds
// are looked through only when some row is open. Rows closed, -1 when the
// ledger failed.
int CloseLedgerFromDownload(std::span<const MarketFundRecord> funds, const std::string& ledgerPath);

} // namespace fs::estimate
