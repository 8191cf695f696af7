#pragma once

#include <string>

struct sqlite3;

namespace fs {

// Opens (creating it when missing) the SQLite file the ranking archive, the
// estimate ledger and the alert log share, in the one journal mode all three
// rely on: the write-ahead log keeps every committed transaction through a
// kill and lets a reader go on while a download writes. `schema` is run once
// opened. Null on any failure; the caller owns (sqlite3_close) what it gets.
sqlite3* OpenHistoryDatabase(const std::string& path, const char* schema);

// A holder's Open: closes `db` when it is open and puts `path`, opened as
// OpenHistoryDatabase opens it, in its place; false, with `db` null, when
// that fails.
bool ReopenHistoryDatabase(sqlite3*& db, const std::string& path, const char* schema);

} // namespace fs
