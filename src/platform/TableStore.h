#pragma once

#include "platform/TableLayout.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs {

class TableRecords;

// The record tables of the program's files. Several files can be open at
// once; one of them is the current table, and each has a current record.
// Operations without a path work on the current table and current record.
//
// An open table lives in memory: writes change only memory until Flush,
// Close, CloseAll or SortInto save it, each file in one step (a new file
// written beside it and renamed over it), so a crash or a failure mid-way
// leaves the file as it was. Tables that were only read are never rewritten.
//
// Reading with no current table or no current record (past the last one,
// empty table) gives the empty text, 0 or an empty FieldValue; writing there
// is refused. Nothing throws.
//
// Thread safety: every call is atomic with respect to the others, so threads
// can share one store without corrupting it. A sequence of calls (go first,
// find, read) is not: another thread may move the current record or switch
// the current table in between. A caller that needs a sequence to be
// undisturbed holds the store with Hold() for its duration.
class TableStore {
public:
    TableStore();
    ~TableStore(); // saves and closes every table, as CloseAll
    TableStore(const TableStore&) = delete;
    TableStore& operator=(const TableStore&) = delete;

    // Paths are UTF-8; a path names the same table however it is spelt
    // (relative, "./", "//").
    bool IsOpen(const std::string& path) const;

    // Opens the file, makes it current and its first record current.
    // A missing file is created as an empty table of `layout`; files left
    // behind by a save that another run could not finish are removed. A file that
    // is not a table of `layout` (not a table file at all, another record
    // layout) is renamed to "<name>.damaged-YYYYMMDD-HHMMSS" and an empty
    // table takes its place; the answer is then true. False when the file
    // cannot be read or moved aside, and then nothing changes.
    // An already open file is only made current, its first record current;
    // its records in memory are kept and `layout` is not checked.
    bool Open(const std::string& path, const TableLayout& layout);

    // The open file becomes current (its current record is kept); false
    // when it is not open.
    bool MakeCurrent(const std::string& path);

    // Makes the file's table current and empty, as Open followed by Clear
    // would, for a table about to be rewritten as a whole: a file not open
    // yet is not read (nor checked against `layout`). The file changes only
    // when the table is saved; until then DiscardChanges brings it back.
    bool OpenCleared(const std::string& path, const TableLayout& layout);

    // Saves the table if it was changed and closes it; false when the save
    // failed (the table is closed all the same and the file keeps its last
    // saved content). Closing the current table leaves no table current.
    bool Close(const std::string& path);
    bool CloseAll();

    // Saves every changed table; false when one of them could not be saved
    // (it stays changed, to be saved again later).
    bool Flush();

    // Drops the unsaved changes of the open table at `path`: its records
    // become the file's again and its first record current (a download that
    // stops half way leaves the table as the file has it). True when the
    // table had no changes or was read back; false when it is not open or
    // its file cannot be read, and then nothing changes.
    bool DiscardChanges(const std::string& path);

    // The current table's path; empty when none is current.
    std::string CurrentPath() const;

    int RecordCount() const;
    void GoFirst();
    // Moves the current record by `count` (forward when positive). Moving
    // past the last record leaves no record current; moving back stops at
    // the first.
    void Skip(int count = 1);
    // From the current record on, makes the first record whose field
    // `field` reads as `text` current. With none, no record is current
    // afterwards and the answer is false.
    bool FindNext(int field, std::string_view text);
    // 1-based number of the current record; 0 when no record is current.
    int RecordNumber() const;

    // Text fields give text, number fields numbers (NaN for "no value").
    // Without a current record: the empty text for text fields, 0 for number
    // fields; the empty text for a field the layout does not have.
    FieldValue ReadField(int field) const;
    // The field as text; numbers through FormatNumber (no value: empty).
    std::string ReadText(int field) const;
    // The field as a number; text through NumberOf. No value: NaN.
    double ReadNumber(int field) const;

    // Stores into the current record. A number written to a text field is
    // stored as its FormatNumber text, a text written to a number field as
    // its NumberOf value; NaN stores "no value". False with no current
    // record or no such field.
    bool WriteField(int field, const FieldValue& value);
    bool WriteField(int field, std::string_view text);
    bool WriteField(int field, const std::string& text) { return WriteField(field, std::string_view(text)); }
    bool WriteField(int field, const char* text) { return WriteField(field, std::string_view(text)); }
    bool WriteField(int field, double number);

    // Appends an empty record (empty texts, numbers without value) and makes
    // it current; false with no current table.
    bool AppendBlank();
    // Appends many records at once, without a call and a lock per field:
    // `fill` gets the current table's records (fields as its layout has
    // them) and only appends to them. The last record becomes current.
    // False without a current table.
    bool AppendRecords(const std::function<void(TableRecords& records)>& fill);
    // Removes every record of the current table.
    bool Clear();

    // Writes all records of the current table, ordered by the field named
    // `fieldName` (stable: equal keys keep table order; numbers without
    // value come last either way), to `targetPath`, replacing that file as a
    // whole, and saves the current table along with it. The current table
    // and its current record stay as they were. If the target is open in
    // this store, its records in memory are replaced by the sorted ones and
    // its first record becomes current.
    // False when there is no current table, no such field, or a file cannot
    // be written; the target file is then untouched. The files' old contents
    // are removed on a helper thread after the answer (freeing a large
    // file's blocks takes a while on some disks); CloseAll and the next
    // SortInto wait for that.
    bool SortInto(const std::string& targetPath, std::string_view fieldName, bool ascending);

    // Puts a complete new file (WriteTableFileBeside) in place of `path`, as
    // ReplaceTableFile does, for a file written along with a sort: its old
    // content is removed on a helper thread, as the sort's are.
    bool ReplaceAlong(const std::string& written, const std::string& path);

    // Keeps every other thread's calls out until the returned lock is
    // released. Calls from the holding thread go through.
    std::unique_lock<std::recursive_mutex> Hold() const;

private:
    struct Table;
    Table* FindTable(const std::string& normalizedPath) const;
    Table* CurrentWithRecord() const; // the current table when it has a current record
    bool CloseTable(Table* table);

    // Removes the files (old contents of replaced tables) on a helper
    // thread; FinishRemovals waits for every such thread.
    void RemoveLater(const std::vector<std::string>& files);
    void FinishRemovals();

    mutable std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<Table>> tables_;
    Table* current_ = nullptr;
    std::vector<std::thread> removals_;
};

} // namespace fs
