/*
 * Keeps the alert log in a SQLite table within the database that RankArchive::DefaultPath names,
 * and fills in Alert::Title. Open reopens that database with this table's schema. Claim inserts an
 * alert and reports whether this call was the one to add it, and Recent reads the newest rows back
 * in firing order. Both go through the one connection held in db_, so until Open has succeeded
 * they answer false or empty. Text goes in and out through two small helpers that carry explicit
 * byte lengths.
 */
#include "alerts/AlertLog.h"

#include "platform/HistoryDatabase.h"

#include "history/RankArchive.h"

#include <sqlite3.h>

namespace fs::alerts {

namespace {

// The UNIQUE constraint on day, rule_key and code makes Claim a once-per-day gate: a second insert
// of the same triple is ignored rather than treated as an error.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS alert_log ("
                                " id INTEGER PRIMARY KEY,"
                                " fired_at TEXT NOT NULL,"
                                " day TEXT NOT NULL,"
                                " rule TEXT NOT NULL,"
                                " rule_key TEXT NOT NULL,"
                                " code TEXT NOT NULL,"
                                " name TEXT NOT NULL,"
                                " text TEXT NOT NULL,"
                                " UNIQUE (day, rule_key, code));";

// Copies the column using the byte count from sqlite3_column_bytes, so the text is taken whole; a
// NULL column gives an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at bind time, so the string may be destroyed
    // before the statement is stepped.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

} // namespace

// The caption comes first, then the code and the name, each only when present and separated by
// spaces; an alert with no code and no name gives just the caption.
std::string Alert::Title() const {
    std::string title(KindCaption(kind));
    if (!code.empty()) {
        title += " " + code;
    }
    if (!name.empty()) {
        title += " " + name;
    }
    return title;
}

AlertLog::AlertLog() = default;

AlertLog::~AlertLog() {
    // sqlite3_close accepts a null handle, so a log that was never opened closes without effect.
    sqlite3_close(db_);
}

std::string AlertLog::DefaultPath() {
    return RankArchive::DefaultPath();
}

bool AlertLog::Open(const std::string& path) {
    return ReopenHistoryDatabase(db_, path, kSchema);
}

bool AlertLog::Claim(const Alert& alert) {
    sqlite3_stmt* statement = nullptr;
    if (db_ == nullptr ||
        sqlite3_prepare_v2(db_,
                           "INSERT OR IGNORE INTO alert_log (fired_at, day, rule, rule_key, code, name, text)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7);",
                           -1, &statement, nullptr) != SQLITE_OK) {
        // Finalizing a null statement does nothing, so this one path covers both a closed log and
        // a failed prepare.
        sqlite3_finalize(statement);
        return false;
    }
    Bind(statement, 1, alert.time);
    Bind(statement, 2, alert.day);
    Bind(statement, 3, std::string(KindCaption(alert.kind)));
    Bind(statement, 4, alert.ruleKey);
    Bind(statement, 5, alert.code);
    Bind(statement, 6, alert.name);
    Bind(statement, 7, alert.text);
    // sqlite3_changes is 1 only when the row went in. An ignored duplicate still finishes with
    // SQLITE_DONE but makes 0 changes, so the second claimant gets false.
    const bool inserted = sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(db_) == 1;
    sqlite3_finalize(statement);
    return inserted;
}

std::vector<Alert> AlertLog::Recent(int count) const {
    std::vector<Alert> alerts;
    sqlite3_stmt* statement = nullptr;
    // The inner query takes the newest count rows by id, and the outer one puts them back oldest
    // first.
    if (db_ == nullptr ||
        sqlite3_prepare_v2(db_,
                           "SELECT fired_at, day, rule, rule_key, code, name, text FROM"
                           " (SELECT * FROM alert_log ORDER BY id DESC LIMIT ?1) ORDER BY id;",
                           -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return alerts;
    }
    // In SQLite a negative LIMIT means no limit, so a negative count returns every row.
    sqlite3_bind_int(statement, 1, count);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        Alert alert;
        alert.time = ColumnText(statement, 0);
        alert.day = ColumnText(statement, 1);
        // A stored caption that matches no kind reads back as 进出前N, so the row is still listed.
        alert.kind = KindOfCaption(ColumnText(statement, 2)).value_or(RuleKind::TopN);
        alert.ruleKey = ColumnText(statement, 3);
        alert.code = ColumnText(statement, 4);
        alert.name = ColumnText(statement, 5);
        alert.text = ColumnText(statement, 6);
        alerts.push_back(std::move(alert));
    }
    sqlite3_finalize(statement);
    return alerts;
}

} // namespace fs::alerts
