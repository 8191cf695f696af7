/*
 * Stores a table of records as a single-table SQLite file whose columns are an integer record
 * number followed by the layout's fields. LoadTableFile reads it back after checking the schema
 * column by column. Saving never writes the target in place: WriteTableFileBeside builds a
 * complete file under a temporary name in the same folder, and ReplaceTableFile renames it over
 * the target. A caller can instead discard the new file, or use KeepTableFile and RestoreTableFile
 * to return to the old one. RemoveUnfinishedSaves clears temporary files left by other processes,
 * and MoveTableFileAside renames a damaged file, with its side files, out of the way.
 */
#include "platform/TableFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace fs {

namespace {

// The one table every file holds; its first column, kOrderColumn, is the integer primary key that
// loads sort by.
constexpr const char* kTableName = "records";
constexpr const char* kOrderColumn = "记录号";
// Side files SQLite may keep beside a database; they belong to its content.
constexpr const char* kSideFileSuffixes[] = {"-journal", "-wal", "-shm"};

// Closes the connection whenever a Database leaves scope, so every early return releases it.
struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// SQLite keeps memory statistics behind a global lock on every allocation;
// nothing here reads them, and a table write allocates a lot. Only possible
// before SQLite starts, so it is done before the first file is opened.
bool OpenDatabase(const std::string& path, int flags, sqlite3** db) {
    // The static initializer runs once per process, before the first open, which is when the
    // setting can still take effect.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
    return sqlite3_open_v2(path.c_str(), db, flags, nullptr) == SQLITE_OK;
}

// Doubles embedded quotes so any field name is a valid SQL identifier: a"b becomes "a""b".
std::string QuotedName(std::string_view name) {
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// On failure, returns an empty Statement while the error stays recorded on `db` for FailureState.
Statement Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

// What a failed call says about the file: damaged content, or trouble that
// may pass (a lock, permissions, the disk).
TableFileState FailureState(sqlite3* db) {
    // Masks the extended result code down to its primary code, so every extended variant of a
    // corrupt-file code is still caught.
    const int code = sqlite3_errcode(db) & 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? TableFileState::NotATable
                                                           : TableFileState::Unreadable;
}

// Compares case-insensitively against an uppercase `expected`: "integer" matches "INTEGER", but
// "INT" does not.
bool SameTypeName(std::string_view declared, std::string_view expected) {
    if (declared.size() != expected.size()) {
        return false;
    }
    for (std::size_t i = 0; i < declared.size(); ++i) {
        const char c = declared[i] >= 'a' && declared[i] <= 'z' ? static_cast<char>(declared[i] - 'a' + 'A')
                                                                : declared[i];
        if (c != expected[i]) {
            return false;
        }
    }
    return true;
}

// Every non-text field is declared REAL, so numbers are stored and loaded as doubles.
const char* SqlType(FieldType type) {
    return type == FieldType::Text ? "TEXT" : "REAL";
}

// NULL gives an empty string; the byte count is used so text holding a NUL byte is kept whole.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// Empty when the schema is the layout's, else the state to report.
std::optional<TableFileState> CheckSchema(sqlite3* db, const TableLayout& layout) {
    // A database with no objects at all counts as Missing rather than damaged.
    const Statement count = Prepare(db, "SELECT count(*) FROM sqlite_schema");
    if (!count) {
        return FailureState(db);
    }
    if (sqlite3_step(count.get()) != SQLITE_ROW) {
        return FailureState(db);
    }
    if (sqlite3_column_int64(count.get(), 0) == 0) {
        return TableFileState::Missing;
    }
    // table_info yields one row per column, with the name in column 1, the declared type in column
    // 2 and the primary-key flag in column 5.
    const Statement columns = Prepare(db, std::string("PRAGMA table_info(") + QuotedName(kTableName) + ")");
    if (!columns) {
        return FailureState(db);
    }
    int index = 0;
    for (;;) {
        const int step = sqlite3_step(columns.get());
        if (step == SQLITE_DONE) {
            break;
        }
        if (step != SQLITE_ROW) {
            return FailureState(db);
        }
        const std::string name = ColumnText(columns.get(), 1);
        const std::string type = ColumnText(columns.get(), 2);
        const bool primaryKey = sqlite3_column_int(columns.get(), 5) != 0;
        // For a layout of two fields the table must have exactly three columns, in this order: the
        // INTEGER primary-key record number, then field 1 and field 2 with matching names and
        // types and no key flag. Any renamed, retyped, reordered or extra column means NotATable.
        const bool expected = index == 0
                                  ? name == kOrderColumn && SameTypeName(type, "INTEGER") && primaryKey
                                  : index <= layout.FieldCount() && name == layout.Field(index).name &&
                                        SameTypeName(type, SqlType(layout.Field(index).type)) && !primaryKey;
        if (!expected) {
            return TableFileState::NotATable;
        }
        ++index;
    }
    // Also catches too few columns, including a file with other objects but no records table,
    // where table_info returns no rows.
    if (index != layout.FieldCount() + 1) {
        return TableFileState::NotATable;
    }
    return std::nullopt;
}

std::string ColumnList(const TableLayout& layout) {
    std::string list = QuotedName(kOrderColumn);
    for (const TableField& field : layout.Fields()) {
        list += ", " + QuotedName(field.name);
    }
    return list;
}

// Rows per INSERT statement: fewer statement runs, within the number of
// values one statement may bind.
constexpr int kRowsPerInsert = 64;
// The largest number of bound values one statement is assumed to take; it only limits the batch
// size below.
constexpr int kMaxBoundValues = 32766;

// "INSERT INTO records (fields) VALUES (?, …), …" for `rows` rows, the
// record number left out.
std::string InsertStatement(const TableLayout& layout, int rows) {
    // For fields a and b and two rows this builds INSERT INTO "records" ("a", "b") VALUES
    // (?,?),(?,?).
    std::string insert = std::string("INSERT INTO ") + QuotedName(kTableName) + " (";
    std::string values = "(";
    for (int field = 1; field <= layout.FieldCount(); ++field) {
        insert += (field > 1 ? ", " : "") + QuotedName(layout.Field(field).name);
        values += field > 1 ? ",?" : "?";
    }
    values += ")";
    insert += ") VALUES ";
    // Reserves room for all the row groups, each with its comma, so large batches append without
    // reallocating.
    insert.reserve(insert.size() + static_cast<std::size_t>(rows) * (values.size() + 1));
    for (int row = 0; row < rows; ++row) {
        insert += (row > 0 ? "," : "") + values;
    }
    return insert;
}

bool Execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Writes `count` rows; bindRow(statement, parameter, row) binds row `row`'s
// fields, in layout order, from parameter `parameter` on.
template <typename BindRow>
bool WriteDatabase(const std::string& file, const TableLayout& layout, int count, const BindRow& bindRow) {
    sqlite3* raw = nullptr;
    // Opens with CREATE because the target is the fresh temporary file chosen by WriteBeside.
    const bool opened =
        OpenDatabase(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, &raw);
    Database db(raw);
    if (!opened) {
        return false;
    }
    // A fresh private file: no journal, the rename over the real file is
    // what makes the save atomic. The commit syncs the file (one fdatasync):
    // its content must be on disk before its name replaces the old one, or
    // a power cut could leave an empty file under the table's name.
    if (!Execute(db.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=FULL; PRAGMA locking_mode=EXCLUSIVE;"
                           "PRAGMA cache_size=-65536; PRAGMA page_size=65536; BEGIN")) {
        return false;
    }
    std::string create = std::string("CREATE TABLE ") + QuotedName(kTableName) + " (" +
                         QuotedName(kOrderColumn) + " INTEGER PRIMARY KEY";
    for (const TableField& field : layout.Fields()) {
        create += ", " + QuotedName(field.name) + " " + SqlType(field.type);
    }
    create += ")";
    if (!Execute(db.get(), create.c_str())) {
        return false;
    }
    const int fields = layout.FieldCount();
    // Rows go in batches through one statement each, and the record number
    // is left to SQLite: the table is new and empty, so the rows it is given
    // in table order are numbered 1, 2, … without a look-up per row.
    const int batch = std::max(1, std::min(kRowsPerInsert, kMaxBoundValues / std::max(fields, 1)));
    const auto batchInsert = [&](int rows) { return Prepare(db.get(), InsertStatement(layout, rows)); };
    // The full-size statement is prepared once and reused. When there are fewer rows than one
    // batch, only the short statement below is made.
    Statement full = count >= batch ? batchInsert(batch) : nullptr;
    if (count >= batch && !full) {
        return false;
    }
    for (int first = 0; first < count; first += batch) {
        const int rows = std::min(batch, count - first);
        // Only the last batch can be short; its statement lives only for that iteration.
        Statement rest;
        if (rows < batch) {
            rest = batchInsert(rows);
            if (!rest) {
                return false;
            }
        }
        sqlite3_stmt* statement = rows == batch ? full.get() : rest.get();
        for (int row = 0; row < rows; ++row) {
            // Row `row` binds from parameter row * fields + 1: with three fields, the second row
            // of a batch starts at parameter 4.
            bindRow(statement, row * fields + 1, first + row);
        }
        if (sqlite3_step(statement) != SQLITE_DONE) {
            return false;
        }
        // Resetting lets the full statement run again; the next batch's binds overwrite every
        // parameter.
        sqlite3_reset(statement);
    }
    // Finalized before close, because an unfinalized statement keeps sqlite3_close from returning
    // SQLITE_OK. On early returns, `full` is declared after `db` and so is destroyed first.
    full.reset();
    if (!Execute(db.get(), "COMMIT")) {
        return false;
    }
    // Released so the Database deleter does not close the handle a second time; a failed close
    // fails the save.
    return sqlite3_close(db.release()) == SQLITE_OK;
}

// Binds a text that stays put until the statement has run.
void BindText(sqlite3_stmt* statement, int parameter, std::string_view text) {
    // With SQLITE_STATIC the bytes are not copied, so they must stay valid until the batch's step,
    // after all of its rows are bound.
    sqlite3_bind_text(statement, parameter, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

bool WriteRecords(const std::string& file, const TableLayout& layout, const TableRecords& records,
                  const std::vector<int>* order) {
    // With `order`, output row i holds record (*order)[i]: order {2, 0} writes record 2 and then
    // record 0. Without it, every record is written in its own order.
    const int count = order != nullptr ? static_cast<int>(order->size()) : records.Count();
    const int fields = layout.FieldCount();
    return WriteDatabase(file, layout, count, [&](sqlite3_stmt* statement, int parameter, int row) {
        const int record = order != nullptr ? (*order)[static_cast<std::size_t>(row)] : row;
        for (int field = 1; field <= fields; ++field, ++parameter) {
            if (records.IsText(field)) {
                BindText(statement, parameter, records.Text(field, record));
            } else if (const double number = records.Number(field, record); std::isnan(number)) {
                sqlite3_bind_null(statement, parameter);
            } else {
                sqlite3_bind_double(statement, parameter, number);
            }
        }
    });
}

constexpr const char* kSavingInfix = ".saving-";

// Adds the process id and a per-process counter, as in "t.db.saving-4242-1", so concurrent saves
// never share a name; RemoveUnfinishedSaves relies on this pattern.
std::string TemporaryNameBeside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + kSavingInfix + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// Gives local time as year, month and day digits, a dash, then hour, minute and second digits. The
// name is used only for moved-aside files.
std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return std::string(text, length);
}

// Uses symlink_status, so a dangling link counts as present; an error other than not_found also
// counts as present.
bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

} // namespace

TableFileState LoadTableFile(const std::string& path, const TableLayout& layout, TableRecords& records) {
    // Cleared first, and again on a mid-read failure, so every result other than Loaded leaves
    // `records` empty.
    records.Clear();
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // Checked before `error`, so a missing file is Missing whatever error status reports for it.
    if (status.type() == std::filesystem::file_type::not_found) {
        return TableFileState::Missing;
    }
    // A directory, a device or an inaccessible path is reported as passing trouble, not as damage.
    if (error || status.type() != std::filesystem::file_type::regular) {
        return TableFileState::Unreadable;
    }
    sqlite3* raw = nullptr;
    const bool opened = OpenDatabase(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, &raw);
    const Database db(raw);
    if (!opened) {
        // A failed open can still leave a handle that carries the error; without one, the cause is
        // unknown.
        return db ? FailureState(db.get()) : TableFileState::Unreadable;
    }
    if (const auto problem = CheckSchema(db.get(), layout)) {
        return *problem;
    }
    const Statement select =
        Prepare(db.get(), "SELECT " + ColumnList(layout) + " FROM " + QuotedName(kTableName) + " ORDER BY " +
                              QuotedName(kOrderColumn));
    if (!select) {
        return FailureState(db.get());
    }
    for (;;) {
        const int step = sqlite3_step(select.get());
        if (step == SQLITE_DONE) {
            return TableFileState::Loaded;
        }
        if (step != SQLITE_ROW) {
            const TableFileState state = FailureState(db.get());
            records.Clear();
            return state;
        }
        // Each row starts blank, so a NULL column below leaves its field blank.
        records.AppendBlank();
        const int record = records.Count() - 1;
        for (int field = 1; field <= layout.FieldCount(); ++field) {
            if (sqlite3_column_type(select.get(), field) == SQLITE_NULL) {
                continue; // blank: empty text, no number
            }
            if (records.IsText(field)) {
                records.SetText(field, record, ColumnText(select.get(), field));
            } else {
                records.SetNumber(field, record, sqlite3_column_double(select.get(), field));
            }
        }
    }
}

namespace {

// The complete new file beside `path`, written by `write(file)`; empty on
// failure.
template <typename Write> std::string WriteBeside(const std::string& path, const Write& write) {
    // A stale file under the same name is removed first so the write starts from an empty file.
    const std::string temporary = TemporaryNameBeside(path);
    std::error_code error;
    std::filesystem::remove(temporary, error);
    if (!write(temporary)) {
        // A failed write leaves no temporary behind; only a complete file's name is ever returned.
        std::filesystem::remove(temporary, error);
        return {};
    }
    return temporary;
}

} // namespace

std::string WriteTableFileBeside(const std::string& path, const TableLayout& layout,
                                 const TableRecords& records, const std::vector<int>* order) {
    return WriteBeside(path,
                       [&](const std::string& file) { return WriteRecords(file, layout, records, order); });
}

// Every field is bound as text regardless of its declared type. Each returned view must stay valid
// until its whole batch has been stepped.
std::string WriteTextTableFileBeside(const std::string& path, const TableLayout& layout, int count,
                                     const std::function<std::string_view(int field, int row)>& text) {
    const int fields = layout.FieldCount();
    return WriteBeside(path, [&](const std::string& file) {
        return WriteDatabase(file, layout, count, [&](sqlite3_stmt* statement, int parameter, int row) {
            for (int field = 1; field <= fields; ++field, ++parameter) {
                BindText(statement, parameter, text(field, row));
            }
        });
    });
}

// An empty name means nothing was written, so there is nothing to remove.
void DiscardTableFile(const std::string& written) {
    if (!written.empty()) {
        std::error_code error;
        std::filesystem::remove(written, error);
    }
}

bool ReplaceTableFile(const std::string& written, const std::string& path) {
    // The temporary lies in the same folder, so the rename replaces `path` in one step; on failure
    // the new file is removed and the old one stays.
    if (std::rename(written.c_str(), path.c_str()) != 0) {
        DiscardTableFile(written);
        return false;
    }
    // Side files left by an earlier content would be taken for part of the
    // new one.
    std::error_code error;
    for (const char* suffix : kSideFileSuffixes) {
        std::filesystem::remove(path + suffix, error);
    }
    // The folder is not synced: a rename lost in a power cut leaves the old
    // complete file, which is as consistent as the new one.
    return true;
}

// Returns an empty string when there is no file, which tells RestoreTableFile to remove `path`,
// and nullopt when the hard link fails.
std::optional<std::string> KeepTableFile(const std::string& path) {
    if (!Exists(path)) {
        return std::string();
    }
    const std::string kept = TemporaryNameBeside(path);
    // The hard link shares the old content, so renaming the new file over `path` leaves the
    // content under `kept` intact.
    if (::link(path.c_str(), kept.c_str()) != 0) {
        return std::nullopt;
    }
    return kept;
}

bool RestoreTableFile(const std::string& kept, const std::string& path) {
    std::error_code error;
    if (kept.empty()) {
        // Restoring "no file" means removing whatever was saved since; a missing `path` is not an
        // error.
        std::filesystem::remove(path, error);
        return !error;
    }
    return std::rename(kept.c_str(), path.c_str()) == 0;
}

bool SaveTableFile(const std::string& path, const TableLayout& layout, const TableRecords& records,
                   const std::vector<int>* order) {
    // Writes the new file first and renames it only if the write succeeded, so a failed save
    // leaves the old file untouched.
    const std::string written = WriteTableFileBeside(path, layout, records, order);
    return !written.empty() && ReplaceTableFile(written, path);
}

void RemoveUnfinishedSaves(const std::string& path) {
    const std::filesystem::path file(path);
    // For "t.db" the prefix is "t.db.saving-". Files from the current process are excluded by
    // `ours`, since they may still be in progress.
    const std::string prefix = file.filename().string() + kSavingInfix;
    const std::string ours = prefix + std::to_string(::getpid()) + "-";
    std::error_code error;
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::vector<std::filesystem::path> leftovers;
    // Iteration stops at the first error, leaving any later leftovers for a later call.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.starts_with(prefix) && !name.starts_with(ours)) {
            leftovers.push_back(entry->path());
        }
    }
    // Removal happens after the scan so the directory is not changed while it is being iterated.
    for (const auto& leftover : leftovers) {
        std::filesystem::remove(leftover, error);
    }
}

std::string MoveTableFileAside(const std::string& path) {
    const std::string base = path + ".damaged-" + Timestamp();
    std::string target = base;
    // If the timestamped name is taken, "-2", "-3" and so on are tried until a free name is found.
    for (int n = 2; Exists(target); ++n) {
        target = base + "-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        return {};
    }
    for (const char* suffix : kSideFileSuffixes) {
        if (Exists(path + suffix)) {
            // Side files follow the main file under the same new name; a failure here is ignored
            // because the main file has already moved.
            std::rename((path + suffix).c_str(), (target + suffix).c_str());
        }
    }
    return target;
}

} // namespace fs
