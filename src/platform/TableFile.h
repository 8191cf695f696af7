#pragma once

#include "platform/TableLayout.h"
#include "platform/TableRecords.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

// The table file format: an SQLite database with one table "records" whose
// columns are an INTEGER PRIMARY KEY giving the record order, then one column
// per field under the field's name, TEXT for text fields and REAL for number
// fields (NULL: no value).

enum class TableFileState {
    Loaded,     // a table of the layout; its records were read
    Missing,    // no file, or a database holding nothing: nothing to lose
    NotATable,  // garbage, a damaged database or another layout
    Unreadable, // cannot be read now (permissions, locked, I/O error)
};

TableFileState LoadTableFile(const std::string& path, const TableLayout& layout, TableRecords& records);

// Writes the records (in `order` when given, else as they stand) to a new
// file beside `path` and renames it over `path`, so `path` holds either its
// old content or the whole new one. False when anything fails; the new file
// is then removed and `path` is untouched.
bool SaveTableFile(const std::string& path, const TableLayout& layout, const TableRecords& records,
                   const std::vector<int>* order = nullptr);

// The two halves of SaveTableFile, for saving several files together:
// WriteTableFileBeside gives the name of the complete new file (empty on
// failure); ReplaceTableFile renames it over `path`, and on failure removes
// it. DiscardTableFile removes a written file that will not be used.
std::string WriteTableFileBeside(const std::string& path, const TableLayout& layout,
                                 const TableRecords& records, const std::vector<int>* order = nullptr);
bool ReplaceTableFile(const std::string& written, const std::string& path);
// WriteTableFileBeside for a layout of text fields only, the texts read
// straight from the caller's data (no copy into records): text(field, row)
// for rows 0 … count - 1, valid until the answer.
std::string WriteTextTableFileBeside(const std::string& path, const TableLayout& layout, int count,
                                     const std::function<std::string_view(int field, int row)>& text);
void DiscardTableFile(const std::string& written);

// Gives the file at `path` a second name beside it (a hard link), so a
// replacement that must be undone can put the old content back: the kept
// name, an empty text when there is no file at `path`, nullopt when the file
// exists but cannot be kept. RestoreTableFile puts the kept file back under
// `path` (with an empty kept name it removes `path`, as before the
// replacement); a kept file no longer needed goes with DiscardTableFile.
std::optional<std::string> KeepTableFile(const std::string& path);
bool RestoreTableFile(const std::string& kept, const std::string& path);

// Removes the files a save of `path` by another process left behind when it
// could not finish (the process ended mid-way).
void RemoveUnfinishedSaves(const std::string& path);

// Renames `path` (with any SQLite side files) to
// "<path>.damaged-YYYYMMDD-HHMMSS", adding "-2", "-3" … when that exists.
// Gives the new name; empty when the rename failed.
std::string MoveTableFileAside(const std::string& path);

} // namespace fs
