/*
 * Opens the shared SQLite history file with serialized threading, a five-second busy wait,
 * write-ahead journaling and the caller's schema. ReopenHistoryDatabase swaps a holder's handle
 * for a fresh one opened the same way.
 */
#include "platform/HistoryDatabase.h"

#include <sqlite3.h>

namespace fs {

sqlite3* OpenHistoryDatabase(const std::string& path, const char* schema) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed;
        // sqlite3_close accepts null.
        sqlite3_close(db);
        return nullptr;
    }
    // Another connection (a download's archive step) may hold the file for a
    // moment.
    sqlite3_busy_timeout(db, 5000);
    const auto exec = [db](const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    if (!exec("PRAGMA journal_mode=WAL;") || !exec("PRAGMA synchronous=NORMAL;") || !exec(schema)) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool ReopenHistoryDatabase(sqlite3*& db, const std::string& path, const char* schema) {
    // The old handle is closed before the new open; a null handle closes harmlessly.
    sqlite3_close(db);
    db = OpenHistoryDatabase(path, schema);
    return db != nullptr;
}

} // namespace fs
