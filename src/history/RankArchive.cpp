/*
 * Keeps each archived day in SQLite as a `days` row (fund count, dated-fund count, weights), one
 * `funds` row per ranked fund keyed by day and rank, and an optional packed snapshot blob. Open
 * hands the schema to ReopenHistoryDatabase and then adds the `days` columns older archives lack.
 * Every write goes through Stage, which opens an immediate transaction, keeps a day already
 * holding more dated funds, rewrites the day's rows and expires the oldest days, leaving the
 * transaction for CommitStaged or DropStaged. Record and RecordDay chain these steps, and each
 * read prepares one query through Statement and returns empty on failure.
 */
#include "history/RankArchive.h"

#include "platform/HistoryDatabase.h"

#include "platform/DataDirectory.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace fs {

namespace {

// Every statement uses IF NOT EXISTS, so the schema can run against an existing archive; the (day,
// rank) key allows one fund per rank per day, and funds_by_code serves History's lookup by code
// ordered by day.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS days ("
    " day TEXT PRIMARY KEY,"
    " fund_count INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS funds ("
    " day TEXT NOT NULL,"
    " rank INTEGER NOT NULL,"
    " code TEXT NOT NULL,"
    " composite INTEGER NOT NULL,"
    " score INTEGER NOT NULL,"
    " amplitude INTEGER NOT NULL,"
    " grade INTEGER NOT NULL,"
    " break_month REAL, break_quarter REAL, break_half_year REAL, break_year REAL,"
    " net_value REAL,"
    " net_date TEXT NOT NULL,"
    " PRIMARY KEY (day, rank)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS funds_by_code ON funds (code, day);"
    "CREATE TABLE IF NOT EXISTS snapshots ("
    " day TEXT PRIMARY KEY,"
    " data BLOB NOT NULL) WITHOUT ROWID;";

// Columns of `days` added later; an archive from before them gains them on
// opening, its old days NULL there.
constexpr const char* kAddedDayColumns[][2] = {
    {"dated_funds", "ALTER TABLE days ADD COLUMN dated_funds INTEGER;"},
    {"weights", "ALTER TABLE days ADD COLUMN weights TEXT;"},
};

// The order here must match ReadFund's offsets (rank at `first`, net_date at `first + 11`);
// reordering a name silently misreads every row.
constexpr const char* kFundColumns = "rank, code, composite, score, amplitude, grade, break_month, "
                                     "break_quarter, break_half_year, break_year, net_value, net_date";

// A prepared statement that finalizes itself.
class Statement {
public:
    // A null `db` or a failed prepare leaves statement_ null, which operator bool reports; callers
    // test it before binding or stepping.
    Statement(sqlite3* db, const char* sql) {
        if (db != nullptr && sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement_);
            statement_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }

    void BindText(int index, const std::string& text) {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void BindReal(int index, double value) {
        // NaN cannot be stored as a real: it goes as NULL and comes back NaN.
        if (std::isnan(value)) {
            sqlite3_bind_null(statement_, index);
        } else {
            sqlite3_bind_double(statement_, index, value);
        }
    }
    // True only while a row comes back; SQLITE_DONE and errors both end a read loop, and there is
    // no reset, so a statement read this way is used once.
    bool Step() { return sqlite3_step(statement_) == SQLITE_ROW; }
    // For statements that return no rows; the reset lets Stage rebind and rerun the same prepared
    // statement, and bindings survive it, so values bound once stay for later runs.
    bool Run() {
        const int code = sqlite3_step(statement_);
        sqlite3_reset(statement_);
        return code == SQLITE_DONE;
    }
    // A NULL column gives an empty string; the byte count keeps text with embedded zero bytes
    // whole.
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text == nullptr
                   ? std::string()
                   : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
    }
    int Int(int column) const { return sqlite3_column_int(statement_, column); }
    // The reverse of BindReal: a NULL column reads as NaN.
    double Real(int column) const {
        return sqlite3_column_type(statement_, column) == SQLITE_NULL
                   ? std::nan("")
                   : sqlite3_column_double(statement_, column);
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Scans the `days` column names; a statement that fails to prepare answers false.
bool HasDayColumn(sqlite3* db, std::string_view column) {
    Statement query(db, "SELECT name FROM pragma_table_info('days');");
    while (query && query.Step()) {
        if (query.Text(0) == column) {
            return true;
        }
    }
    return false;
}

// Stops at the first ALTER that fails; Open then closes the archive.
bool AddMissingColumns(sqlite3* db) {
    for (const auto& [column, sql] : kAddedDayColumns) {
        if (!HasDayColumn(db, column) && !Exec(db, sql)) {
            return false;
        }
    }
    return true;
}

// Reads the fund columns of kFundColumns from `first` on.
ArchivedFund ReadFund(const Statement& row, int first) {
    ArchivedFund fund;
    fund.rank = row.Int(first);
    fund.code = row.Text(first + 1);
    fund.composite = row.Int(first + 2);
    fund.score = row.Int(first + 3);
    fund.amplitude = row.Int(first + 4);
    fund.grade = row.Int(first + 5);
    // The four ratios sit at offsets 6 to 9; a NULL stored for NaN reads back as NaN.
    for (int k = 0; k < 4; ++k) {
        fund.ratios[static_cast<std::size_t>(k)] = row.Real(first + 6 + k);
    }
    fund.netValue = row.Real(first + 10);
    fund.netDate = row.Text(first + 11);
    return fund;
}

} // namespace

RankArchive::RankArchive() = default;

// Close rolls back a Stage that was never committed, so dropping the object undoes it.
RankArchive::~RankArchive() {
    Close();
}

std::string RankArchive::DefaultPath() {
    return DataFilePath("history.db");
}

bool RankArchive::Open(const std::string& path) {
    if (!ReopenHistoryDatabase(db_, path, kSchema)) {
        return false;
    }
    // A failed column upgrade leaves the object closed, so IsOpen answers false.
    if (!AddMissingColumns(db_)) {
        Close();
        return false;
    }
    return true;
}

void RankArchive::Close() {
    if (db_ != nullptr) {
        // An open staged transaction is rolled back explicitly before the handle is closed.
        DropStaged();
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

bool RankArchive::RecordDay(const std::string& day, const std::vector<ArchivedFund>& funds, int keepDays) {
    ArchiveDay record{day, funds, 0, {}, {}};
    for (const ArchivedFund& fund : funds) {
        // Only funds whose net-value date equals `day` count: 1000 funds of which 998 carry `day`
        // give datedFunds 998.
        record.datedFunds += fund.netDate == day ? 1 : 0;
    }
    // KeptFuller and Failed both become false here.
    return Record(record, keepDays) == RecordOutcome::Written;
}

RecordOutcome RankArchive::Record(const ArchiveDay& record, int keepDays) {
    const RecordOutcome staged = Stage(record, keepDays);
    // Stage has already rolled back on KeptFuller and Failed, so only Written needs the commit.
    if (staged != RecordOutcome::Written) {
        return staged;
    }
    return CommitStaged() ? RecordOutcome::Written : RecordOutcome::Failed;
}

bool RankArchive::CommitStaged() {
    // Autocommit on means no transaction is open, i.e. nothing was staged, so there is nothing to
    // commit.
    if (db_ == nullptr || sqlite3_get_autocommit(db_) != 0) {
        return false;
    }
    if (Exec(db_, "COMMIT;")) {
        return true;
    }
    // A failed COMMIT is rolled back so the connection does not stay inside the transaction and
    // the archive stays unchanged.
    Exec(db_, "ROLLBACK;");
    return false;
}

void RankArchive::DropStaged() {
    if (db_ != nullptr && sqlite3_get_autocommit(db_) == 0) {
        Exec(db_, "ROLLBACK;");
    }
}

RecordOutcome RankArchive::Stage(const ArchiveDay& record, int keepDays) {
    const std::string& day = record.day;
    const std::vector<ArchivedFund>& funds = record.funds;
    // BEGIN IMMEDIATE takes the write lock at once, so the dated-funds check and the writes below
    // cannot interleave with another writer's.
    if (db_ == nullptr || day.empty() || !Exec(db_, "BEGIN IMMEDIATE;")) {
        return RecordOutcome::Failed;
    }
    // Read inside the transaction, so two downloads cannot both pass.
    int heldFunds = 0;
    bool ok = true;
    {
        // COALESCE counts days archived before dated_funds existed as 0, so any new data replaces
        // them; a day not archived also reads as 0.
        Statement held(db_, "SELECT COALESCE(dated_funds, 0) FROM days WHERE day = ?1;");
        ok = static_cast<bool>(held);
        if (ok) {
            held.BindText(1, day);
            heldFunds = held.Step() ? held.Int(0) : 0;
        }
    }
    // Strictly greater: held 998 against new 998 is replaced, held 999 keeps the old day. A failed
    // check query leaves ok false and ends in the rollback below.
    if (ok && heldFunds > record.datedFunds) {
        Exec(db_, "ROLLBACK;");
        return RecordOutcome::KeptFuller;
    }
    {
        Statement dropDay(db_, "DELETE FROM funds WHERE day = ?1;");
        Statement putDay(db_, "INSERT OR REPLACE INTO days (day, fund_count, dated_funds, weights)"
                              " VALUES (?1, ?2, ?3, ?4);");
        Statement dropSnapshot(db_, "DELETE FROM snapshots WHERE day = ?1;");
        Statement putSnapshot(db_, "INSERT INTO snapshots (day, data) VALUES (?1, ?2);");
        Statement putFund(db_,
                          "INSERT INTO funds (day, rank, code, composite, score, amplitude, grade,"
                          " break_month, break_quarter, break_half_year, break_year, net_value, net_date)"
                          " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13);");
        // All five statements are prepared before anything is written; one failed prepare fails
        // the whole day.
        ok = ok && dropDay && putDay && putFund && dropSnapshot && putSnapshot;
        if (ok) {
            dropDay.BindText(1, day);
            dropSnapshot.BindText(1, day);
            // The old snapshot is deleted even when the new record has none, so a day rewritten
            // without one ends up with no snapshot.
            ok = dropDay.Run() && dropSnapshot.Run();
        }
        if (ok) {
            putDay.BindText(1, day);
            sqlite3_bind_int(putDay.get(), 2, static_cast<int>(funds.size()));
            sqlite3_bind_int(putDay.get(), 3, record.datedFunds);
            // Empty weights are stored as NULL, which Weights reports as nullopt.
            if (record.weights.empty()) {
                sqlite3_bind_null(putDay.get(), 4);
            } else {
                putDay.BindText(4, record.weights);
            }
            ok = putDay.Run();
        }
        if (ok && !record.snapshot.empty()) {
            putSnapshot.BindText(1, day);
            // SQLITE_STATIC makes SQLite use the bytes without copying; record.snapshot lives past
            // the Run below.
            sqlite3_bind_blob(putSnapshot.get(), 2, record.snapshot.data(),
                              static_cast<int>(record.snapshot.size()), SQLITE_STATIC);
            ok = putSnapshot.Run();
        }
        // Bound once: Run resets without clearing bindings, so each pass rebinds only parameters 2
        // to 13.
        putFund.BindText(1, day);
        for (std::size_t k = 0; ok && k < funds.size(); ++k) {
            const ArchivedFund& fund = funds[k];
            // A rank of 0 or less takes the list position, e.g. the third fund gets 3; two funds
            // ending with the same rank break the (day, rank) key, the insert fails and the whole
            // day rolls back.
            sqlite3_bind_int(putFund.get(), 2, fund.rank > 0 ? fund.rank : static_cast<int>(k) + 1);
            putFund.BindText(3, fund.code);
            sqlite3_bind_int(putFund.get(), 4, fund.composite);
            sqlite3_bind_int(putFund.get(), 5, fund.score);
            sqlite3_bind_int(putFund.get(), 6, fund.amplitude);
            sqlite3_bind_int(putFund.get(), 7, fund.grade);
            for (int r = 0; r < 4; ++r) {
                putFund.BindReal(8 + r, fund.ratios[static_cast<std::size_t>(r)]);
            }
            putFund.BindReal(12, fund.netValue);
            putFund.BindText(13, fund.netDate);
            ok = putFund.Run();
        }
        if (ok) {
            // The oldest days beyond the limit go in the same transaction.
            Statement oldDays(db_, "SELECT day FROM days ORDER BY day DESC LIMIT -1 OFFSET ?1;");
            Statement dropFunds(db_, "DELETE FROM funds WHERE day = ?1;");
            Statement dropDays(db_, "DELETE FROM days WHERE day = ?1;");
            Statement dropSnapshots(db_, "DELETE FROM snapshots WHERE day = ?1;");
            ok = oldDays && dropFunds && dropDays && dropSnapshots;
            // The expired days are all read before any delete runs, so the deletes do not touch
            // `days` while this SELECT is still stepping over it.
            std::vector<std::string> expired;
            if (ok) {
                sqlite3_bind_int(oldDays.get(), 1, std::max(keepDays, 1));
                while (oldDays.Step()) {
                    expired.push_back(oldDays.Text(0));
                }
            }
            for (const std::string& old : expired) {
                dropFunds.BindText(1, old);
                dropDays.BindText(1, old);
                dropSnapshots.BindText(1, old);
                // After one failed delete, ok short-circuits the rest and the rollback below
                // undoes the earlier ones.
                ok = ok && dropFunds.Run() && dropDays.Run() && dropSnapshots.Run();
            }
        }
    }
    if (ok) {
        // The transaction is still open here; Record or the caller ends it with CommitStaged or
        // DropStaged.
        return RecordOutcome::Written;
    }
    Exec(db_, "ROLLBACK;");
    return RecordOutcome::Failed;
}

std::vector<std::string> RankArchive::Days() const {
    std::vector<std::string> days;
    // Text order of "YYYY-MM-DD" days is date order.
    Statement query(db_, "SELECT day FROM days ORDER BY day;");
    while (query && query.Step()) {
        days.push_back(query.Text(0));
    }
    return days;
}

std::vector<ArchivedFund> RankArchive::Day(const std::string& day) const {
    std::vector<ArchivedFund> funds;
    const std::string sql =
        std::string("SELECT ") + kFundColumns + " FROM funds WHERE day = ?1 ORDER BY rank;";
    Statement query(db_, sql.c_str());
    if (!query) {
        return funds;
    }
    query.BindText(1, day);
    while (query.Step()) {
        funds.push_back(ReadFund(query, 0));
    }
    return funds;
}

std::vector<FundOnDay> RankArchive::History(const std::string& code) const {
    std::vector<FundOnDay> history;
    const std::string sql =
        std::string("SELECT day, ") + kFundColumns + " FROM funds WHERE code = ?1 ORDER BY day;";
    Statement query(db_, sql.c_str());
    if (!query) {
        return history;
    }
    query.BindText(1, code);
    while (query.Step()) {
        history.push_back({query.Text(0), ReadFund(query, 1)});
    }
    return history;
}

std::optional<std::string> RankArchive::Weights(const std::string& day) const {
    // The IS NOT NULL filter makes a day without weights and a day not archived both answer
    // nullopt.
    Statement query(db_, "SELECT weights FROM days WHERE day = ?1 AND weights IS NOT NULL;");
    if (!query) {
        return std::nullopt;
    }
    query.BindText(1, day);
    if (!query.Step()) {
        return std::nullopt;
    }
    return query.Text(0);
}

std::vector<ArchivedSnapshot> RankArchive::Snapshots() const {
    std::vector<ArchivedSnapshot> snapshots;
    // The LEFT JOIN lists every day, and a day without a snapshot row gets a NULL blob.
    Statement query(db_, "SELECT days.day, snapshots.data FROM days LEFT JOIN snapshots"
                         " ON snapshots.day = days.day ORDER BY days.day;");
    while (query && query.Step()) {
        ArchivedSnapshot snapshot{query.Text(0), {}};
        // A NULL blob gives a null pointer, which leaves `packed` empty.
        if (const void* data = sqlite3_column_blob(query.get(), 1)) {
            snapshot.packed.assign(static_cast<const char*>(data),
                                   static_cast<std::size_t>(sqlite3_column_bytes(query.get(), 1)));
        }
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

} // namespace fs
