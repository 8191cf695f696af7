/*
 * Keeps a SQLite ledger of each day's estimate per fund and method, plus a cache of each fund's
 * holdings. Open must succeed first, and every method returns an empty or failing result while no
 * database is open. Record stores rows open, with published set to NULL, and prunes old days.
 * Close later fills in each open day's published change from a lookup. ClosedRows, Rows and
 * TrackRecords read the rows back for the accuracy figures. The file-local Query class wraps each
 * prepared statement so it is finalised with its scope.
 */
#include "estimate/EstimateLedger.h"

#include "platform/HistoryDatabase.h"

#include "estimate/QuoteSymbols.h"
#include "fund/MarketFundRecord.h"
#include "toolkit/NumberText.h"

#include <sqlite3.h>

#include <string_view>
#include <unordered_map>

namespace fs::estimate {

namespace {

// The (day, code, method) key makes a repeated record of the same estimate replace the earlier
// one. The (published, code) index serves the search for open rows. estimate_holdings holds one
// row per fund.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS estimate_ledger ("
    " day TEXT NOT NULL, code TEXT NOT NULL, method TEXT NOT NULL,"
    " estimate REAL NOT NULL, coverage REAL, quote_time TEXT NOT NULL, published REAL,"
    " PRIMARY KEY (day, code, method));"
    "CREATE INDEX IF NOT EXISTS estimate_ledger_open ON estimate_ledger (published, code);"
    // A fund's track record reads its newest closed days of one method; without
    // this every estimate line walked the whole ledger back from its newest day.
    "CREATE INDEX IF NOT EXISTS estimate_ledger_fund ON estimate_ledger (code, method, day);"
    "CREATE TABLE IF NOT EXISTS estimate_holdings ("
    " code TEXT PRIMARY KEY, report_date TEXT NOT NULL, stock_position REAL,"
    " fetched_day TEXT NOT NULL, holdings TEXT NOT NULL);";

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A prepared statement, finalised with its scope.
class Query {
public:
    // A failed prepare leaves `statement_` null, which operator bool reports. sqlite3_finalize on
    // null does nothing.
    Query(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Query() { sqlite3_finalize(statement_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    explicit operator bool() const { return statement_ != nullptr; }
    void Text(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string such as the one built
        // from MethodKey can go away after binding.
        sqlite3_bind_text(statement_, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Real(int index, std::optional<double> value) {
        if (value) {
            sqlite3_bind_double(statement_, index, *value);
        } else {
            sqlite3_bind_null(statement_, index);
        }
    }
    void Int(int index, int value) { sqlite3_bind_int(statement_, index, value); }
    // Returns true only for a row. Both the end of the rows and an error give false.
    bool Step() { return sqlite3_step(statement_) == SQLITE_ROW; }
    // Ready to step again, with the same or new bindings.
    void Reset() { sqlite3_reset(statement_); }
    // Returns true only when the statement ran to completion. It resets the statement so the next
    // loop pass can bind new values and step again.
    bool Run() {
        const bool done = sqlite3_step(statement_) == SQLITE_DONE;
        sqlite3_reset(statement_);
        return done;
    }
    // A NULL column reads as an empty string.
    std::string TextAt(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text == nullptr ? std::string() : std::string(text);
    }
    std::optional<double> RealAt(int column) const {
        if (sqlite3_column_type(statement_, column) == SQLITE_NULL) {
            return std::nullopt;
        }
        return sqlite3_column_double(statement_, column);
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// Reads the columns in kRowColumns order. An unknown method key reads as Scaled and a NULL
// estimate as 0.
LedgerRow RowOf(const Query& query) {
    LedgerRow row;
    row.day = query.TextAt(0);
    row.code = query.TextAt(1);
    row.method = MethodOfKey(query.TextAt(2)).value_or(EstimateMethod::Scaled);
    row.estimate = query.RealAt(3).value_or(0);
    row.coverage = query.RealAt(4);
    row.quoteTime = query.TextAt(5);
    row.published = query.RealAt(6);
    return row;
}

// The trailing space lets "FROM …" be appended directly.
constexpr const char* kRowColumns = "SELECT day, code, method, estimate, coverage, quote_time, published ";

// Stores the holdings as "code:weight;" items, the form HoldingsOfText parses back.
std::string HoldingsText(const std::vector<Holding>& holdings) {
    std::string text;
    for (const Holding& holding : holdings) {
        text += holding.code + ":" + FormatNumber(holding.weight) + ";";
    }
    return text;
}

// Items are split at ';' and then at the first ':'. An item without ':' is skipped. For
// "X:2;Y:3;", X and then Y are read, and the trailing ';' leaves empty text, so the loop ends. A
// final item with no ';' is handled by the npos break. Quote symbols are rebuilt from the codes
// rather than stored.
std::vector<Holding> HoldingsOfText(std::string_view text) {
    std::vector<Holding> holdings;
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        const std::string_view item = text.substr(0, end);
        const std::size_t colon = item.find(':');
        if (colon != std::string_view::npos) {
            const std::string code(item.substr(0, colon));
            holdings.push_back({code, QuoteSymbolOf(code), NumberOf(item.substr(colon + 1))});
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return holdings;
}

} // namespace

// Only rows with a published change count, each as estimate minus published.
std::vector<double> ErrorsOf(const std::vector<LedgerRow>& rows) {
    std::vector<double> errors;
    for (const LedgerRow& row : rows) {
        if (row.published) {
            errors.push_back(row.estimate - *row.published);
        }
    }
    return errors;
}

EstimateLedger::EstimateLedger() = default;

EstimateLedger::~EstimateLedger() {
    sqlite3_close(db_);
}

bool EstimateLedger::Open(const std::string& path) {
    // The same file and journal as the ranking archive.
    return ReopenHistoryDatabase(db_, path, kSchema);
}

bool EstimateLedger::Record(const std::vector<LedgerRow>& rows, int keepDays) {
    // BEGIN IMMEDIATE takes the write lock up front, so the inserts and the prune run as one
    // transaction.
    if (db_ == nullptr || !Exec(db_, "BEGIN IMMEDIATE;")) {
        return false;
    }
    bool ok = true;
    {
        // Writing a key that is already present replaces the row with published NULL, which leaves
        // it open until the next Close.
        Query put(db_,
                  "INSERT OR REPLACE INTO estimate_ledger (day, code, method, estimate, coverage, quote_time,"
                  " published) VALUES (?1, ?2, ?3, ?4, ?5, ?6, NULL);");
        ok = static_cast<bool>(put);
        for (const LedgerRow& row : rows) {
            if (!ok) {
                break;
            }
            put.Text(1, row.day);
            put.Text(2, row.code);
            put.Text(3, std::string(MethodKey(row.method)));
            put.Real(4, row.estimate);
            put.Real(5, row.coverage);
            put.Text(6, row.quoteTime);
            ok = put.Run();
        }
        // The cutoff counts back from the newest day in the ledger, not from today, and keepDays
        // is at least 1. With a newest day D and 30, rows dated before D minus 30 days go. If the
        // prune cannot be prepared, the inserts still commit.
        Query prune(db_,
                    "DELETE FROM estimate_ledger WHERE day < date((SELECT max(day) FROM estimate_ledger),"
                    " '-' || ?1 || ' days');");
        if (ok && prune) {
            prune.Int(1, std::max(keepDays, 1));
            ok = prune.Run();
        }
    }
    // Returns false if either the transaction end or any step failed.
    return Exec(db_, ok ? "COMMIT;" : "ROLLBACK;") && ok;
}

// Returns the number of rows closed, 0 when nothing is open, and -1 when there is no database, the
// transaction cannot start or a step fails.
int EstimateLedger::Close(
    const std::function<std::optional<PublishedChange>(const std::string& code)>& lookup) {
    if (db_ == nullptr) {
        return -1;
    }
    std::vector<std::pair<std::string, std::string>> open; // code, day
    {
        // The open pairs are collected and this statement is finalised before the write
        // transaction begins.
        Query query(db_, "SELECT DISTINCT code, day FROM estimate_ledger WHERE published IS NULL;");
        while (query && query.Step()) {
            open.emplace_back(query.TextAt(0), query.TextAt(1));
        }
    }
    if (open.empty() || !Exec(db_, "BEGIN IMMEDIATE;")) {
        return open.empty() ? 0 : -1;
    }
    int closed = 0;
    bool ok = true;
    {
        Query close(db_, "UPDATE estimate_ledger SET published = ?1 WHERE code = ?2 AND day = ?3"
                         " AND published IS NULL;");
        ok = static_cast<bool>(close);
        for (const auto& [code, day] : open) {
            const std::optional<PublishedChange> change = ok ? lookup(code) : std::nullopt;
            // A pair is closed only when the lookup's net date is that very day. A published
            // change for an earlier day leaves the row open for a later call. A fund with several
            // open days is looked up once per day.
            if (!change || change->netDate != day) {
                continue;
            }
            close.Real(1, change->dayChange);
            close.Text(2, code);
            close.Text(3, day);
            ok = close.Run();
            // sqlite3_changes counts the rows this update closed, which is up to one per method
            // for that fund and day.
            closed += sqlite3_changes(db_);
        }
    }
    return Exec(db_, ok ? "COMMIT;" : "ROLLBACK;") && ok ? closed : -1;
}

// An empty code covers all funds, and days ≤ 0 covers every closed day. Otherwise the cutoff is
// the oldest of the newest `days` distinct closed days. With closed days D1…D30 and 20, rows from
// D11 on come back, newest first.
std::vector<LedgerRow> EstimateLedger::ClosedRows(const std::string& code, int days) const {
    std::vector<LedgerRow> rows;
    if (db_ == nullptr) {
        return rows;
    }
    const std::string sql =
        std::string(kRowColumns) +
        "FROM estimate_ledger WHERE published IS NOT NULL AND (?1 = '' OR code = ?1)"
        " AND (?2 <= 0 OR day >= (SELECT min(day) FROM (SELECT DISTINCT day FROM estimate_ledger"
        " WHERE published IS NOT NULL AND (?1 = '' OR code = ?1) ORDER BY day DESC LIMIT ?2)))"
        " ORDER BY day DESC, code, method;";
    Query query(db_, sql.c_str());
    if (!query) {
        return rows;
    }
    query.Text(1, code);
    query.Int(2, days);
    while (query.Step()) {
        rows.push_back(RowOf(query));
    }
    return rows;
}

// The rows of one fund on one day, one per method recorded.
std::vector<LedgerRow> EstimateLedger::Rows(const std::string& day, const std::string& code) const {
    std::vector<LedgerRow> rows;
    if (db_ == nullptr) {
        return rows;
    }
    const std::string sql =
        std::string(kRowColumns) + "FROM estimate_ledger WHERE day = ?1 AND code = ?2 ORDER BY method;";
    Query query(db_, sql.c_str());
    if (!query) {
        return rows;
    }
    query.Text(1, day);
    query.Text(2, code);
    while (query.Step()) {
        rows.push_back(RowOf(query));
    }
    return rows;
}

AccuracyFigures EstimateLedger::TrackRecord(const std::string& code, EstimateMethod method, int count) const {
    // `front()` always exists, because TrackRecords returns one entry per code and exactly one
    // code is passed.
    return TrackRecords({code}, method, count).front();
}

// One prepared statement serves every code. The method and the limit are bound once, and only the
// code changes between runs. Each fund gets the errors of its newest `count` closed days for that
// method. A count of 0 gives figures with days 0.
std::vector<AccuracyFigures> EstimateLedger::TrackRecords(const std::vector<std::string>& codes,
                                                          EstimateMethod method, int count) const {
    std::vector<AccuracyFigures> records(codes.size());
    if (db_ == nullptr) {
        return records;
    }
    Query query(db_, "SELECT estimate - published FROM estimate_ledger WHERE code = ?1 AND method = ?2"
                     " AND published IS NOT NULL ORDER BY day DESC LIMIT ?3;");
    if (!query) {
        return records;
    }
    query.Text(2, std::string(MethodKey(method)));
    query.Int(3, count);
    std::vector<double> errors;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        query.Text(1, codes[k]);
        errors.clear();
        while (query.Step()) {
            errors.push_back(query.RealAt(0).value_or(0));
        }
        // Without this reset, the next code's first Step would not run the query again.
        query.Reset();
        records[k] = FiguresOfErrors(errors);
    }
    return records;
}

// Returns nullopt when there is no database, the prepare fails or the fund has no cached row.
std::optional<CachedHoldings> EstimateLedger::Holdings(const std::string& code) const {
    if (db_ == nullptr) {
        return std::nullopt;
    }
    Query query(db_, "SELECT report_date, stock_position, fetched_day, holdings FROM estimate_holdings"
                     " WHERE code = ?1;");
    if (!query) {
        return std::nullopt;
    }
    query.Text(1, code);
    if (!query.Step()) {
        return std::nullopt;
    }
    CachedHoldings cached;
    cached.report.reportDate = query.TextAt(0);
    cached.stockPosition = query.RealAt(1);
    cached.fetchedDay = query.TextAt(2);
    cached.report.holdings = HoldingsOfText(query.TextAt(3));
    return cached;
}

// Replaces the fund's cached row as a whole.
bool EstimateLedger::StoreHoldings(const std::string& code, const CachedHoldings& holdings) {
    if (db_ == nullptr) {
        return false;
    }
    Query put(db_, "INSERT OR REPLACE INTO estimate_holdings (code, report_date, stock_position, fetched_day,"
                   " holdings) VALUES (?1, ?2, ?3, ?4, ?5);");
    if (!put) {
        return false;
    }
    put.Text(1, code);
    put.Text(2, holdings.report.reportDate);
    put.Real(3, holdings.stockPosition);
    put.Text(4, holdings.fetchedDay);
    put.Text(5, HoldingsText(holdings.report.holdings));
    return put.Run();
}

} // namespace fs::estimate

namespace fs::estimate {

// Returns -1 when the ledger cannot be opened, and otherwise Close's result.
int CloseLedgerFromDownload(std::span<const MarketFundRecord> funds, const std::string& ledgerPath) {
    EstimateLedger ledger;
    if (!ledger.Open(ledgerPath)) {
        return -1;
    }
    std::unordered_map<std::string_view, const MarketFundRecord*> byCode;
    return ledger.Close([&](const std::string& code) -> std::optional<PublishedChange> {
        // The index is built on the first lookup, so it is never built when nothing is open. Its
        // string_view keys point into `funds`, which outlives the Close call.
        if (byCode.empty()) {
            byCode.reserve(funds.size());
            for (const MarketFundRecord& fund : funds) {
                // A code listed twice keeps its first entry, as look-ups by code do.
                byCode.emplace(fund.code, &fund);
            }
        }
        const auto found = byCode.find(code);
        // A fund that is missing, has no net date or has no day change given yields no change, so
        // its rows stay open.
        if (found == byCode.end() || found->second->netDate.empty() || !found->second->dayChangeGiven) {
            return std::nullopt;
        }
        const MarketFundRecord& fund = *found->second;
        // The first ten characters are the date part, so a net date that carries a time still
        // matches a ledger day.
        return PublishedChange{fund.netDate.substr(0, 10), fund.dayChange};
    });
}

} // namespace fs::estimate
