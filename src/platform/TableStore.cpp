/*
 * Keeps each opened file's table in memory as a Table owned by tables_, with current_ pointing at
 * one of them, and sends every path through NormalizedPath so spellings of one file meet in one
 * entry. Each public call locks the recursive mutex, so a thread holding Hold() can keep calling.
 * Tables are read with LoadTableFile and written whole with SaveTableFile. SortInto instead writes
 * new files beside their targets, keeps the old ones under a second name and renames in two steps
 * so both files change or neither does. Old contents are removed on helper threads in removals_,
 * joined before the next sort and in CloseAll.
 */
#include "platform/TableStore.h"

#include "platform/TableFile.h"
#include "platform/TableRecords.h"
#include "toolkit/NumberText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>

namespace fs {

// Held through unique_ptr in tables_, so current_ and other Table pointers stay valid while the
// vector grows or loses other entries.
struct TableStore::Table {
    Table(std::string filePath, const TableLayout& fieldLayout)
        : path(std::move(filePath)), layout(fieldLayout), records(fieldLayout) {}

    std::string path; // absolute, normalized
    TableLayout layout;
    TableRecords records;
    int current = 0;      // 0-based; Count() when no record is current
    bool changed = false; // records differ from the file

    // False on an empty table and at current == Count(), where Skip and FindNext leave a table
    // past its last record.
    bool HasRecord() const { return current >= 0 && current < records.Count(); }
};

namespace {

// Absolute, then lexically normal, so "./a.db" and "dir/../a.db" become one key; links are not
// resolved. Empty when absolute() fails, and an empty key never finds a table.
std::string NormalizedPath(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? std::string() : absolute.lexically_normal().string();
}

// Numbers without value sort after all others in both directions; equal
// keys keep table order (stable sort).
std::vector<int> SortedOrder(const TableRecords& records, int field, bool ascending) {
    // Starts as 0 … Count() - 1, so the stable sort leaves records with equal keys in table order.
    std::vector<int> order(static_cast<std::size_t>(records.Count()));
    std::iota(order.begin(), order.end(), 0);
    if (records.IsText(field)) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const std::string& x = records.Text(field, a);
            const std::string& y = records.Text(field, b);
            return ascending ? x < y : y < x;
        });
    } else {
        // Keys are copied once into a flat array indexed by record, so each comparison reads two
        // doubles instead of going through the records' index arithmetic.
        std::vector<double> keys(order.size());
        for (const int record : order) {
            keys[static_cast<std::size_t>(record)] = records.Number(field, record);
        }
        std::stable_sort(order.begin(), order.end(), [&keys, ascending](int a, int b) {
            const double x = keys[static_cast<std::size_t>(a)];
            const double y = keys[static_cast<std::size_t>(b)];
            // NaN is handled before < because < is false with NaN on either side and would break
            // the ordering the sort needs; a value goes before NaN whatever the direction.
            // Example: keys 3, NaN, 1 give 1, 3, NaN ascending and 3, 1, NaN descending.
            if (std::isnan(x) || std::isnan(y)) {
                return !std::isnan(x) && std::isnan(y);
            }
            return ascending ? x < y : y < x;
        });
    }
    return order;
}

} // namespace

TableStore::TableStore() = default;

// CloseAll must run here even though its answer is lost: it saves changed tables and joins removal
// threads, and destroying a joinable std::thread calls std::terminate.
TableStore::~TableStore() {
    CloseAll();
}

std::unique_lock<std::recursive_mutex> TableStore::Hold() const {
    return std::unique_lock(mutex_);
}

TableStore::Table* TableStore::FindTable(const std::string& normalizedPath) const {
    if (normalizedPath.empty()) {
        return nullptr;
    }
    for (const auto& table : tables_) {
        // Exact string comparison: paths differing only in letter case are separate tables even
        // where the file system treats them as one file.
        if (table->path == normalizedPath) {
            return table.get();
        }
    }
    return nullptr;
}

TableStore::Table* TableStore::CurrentWithRecord() const {
    return current_ != nullptr && current_->HasRecord() ? current_ : nullptr;
}

bool TableStore::IsOpen(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return FindTable(NormalizedPath(path)) != nullptr;
}

bool TableStore::Open(const std::string& path, const TableLayout& layout) {
    std::lock_guard lock(mutex_);
    const std::string normalized = NormalizedPath(path);
    if (normalized.empty()) {
        return false;
    }
    // An open table is not reloaded: its unsaved changes stay and only its position goes back to
    // the first record.
    if (Table* open = FindTable(normalized)) {
        current_ = open;
        open->current = 0;
        return true;
    }
    if (layout.FieldCount() == 0) {
        return false;
    }
    RemoveUnfinishedSaves(normalized);
    auto table = std::make_unique<Table>(normalized, layout);
    switch (LoadTableFile(normalized, layout, table->records)) {
    case TableFileState::Loaded:
        break;
    case TableFileState::Missing:
        // A missing or empty file is written at once as an empty table, so a path that cannot be
        // written fails the open rather than a later save.
        if (!SaveTableFile(normalized, layout, table->records)) {
            return false;
        }
        break;
    case TableFileState::NotATable:
        // Whatever is there may still matter to someone: keep it under
        // another name rather than write over it.
        if (MoveTableFileAside(normalized).empty() || !SaveTableFile(normalized, layout, table->records)) {
            return false;
        }
        break;
    case TableFileState::Unreadable:
        return false;
    }
    // The table joins tables_ only once the file is settled; every earlier return drops it through
    // unique_ptr and leaves the store unchanged.
    current_ = table.get();
    tables_.push_back(std::move(table));
    return true;
}

bool TableStore::MakeCurrent(const std::string& path) {
    std::lock_guard lock(mutex_);
    Table* table = FindTable(NormalizedPath(path));
    if (table == nullptr) {
        return false;
    }
    current_ = table;
    return true;
}

bool TableStore::OpenCleared(const std::string& path, const TableLayout& layout) {
    std::lock_guard lock(mutex_);
    const std::string normalized = NormalizedPath(path);
    if (normalized.empty()) {
        return false;
    }
    Table* table = FindTable(normalized);
    // No LoadTableFile: the file stays as it is, unread and unchecked, until a save replaces it.
    if (table == nullptr) {
        if (layout.FieldCount() == 0) {
            return false;
        }
        RemoveUnfinishedSaves(normalized);
        tables_.push_back(std::make_unique<Table>(normalized, layout));
        table = tables_.back().get();
    }
    current_ = table;
    table->records.Clear();
    table->current = 0;
    // Marked changed even for a table that had no records, so the next Flush or Close writes the
    // empty table over the file.
    table->changed = true;
    return true;
}

bool TableStore::CloseTable(Table* table) {
    // Callers hold the mutex. The table is erased whatever the save gives, so a failed save loses
    // its unsaved records.
    const bool saved = !table->changed || SaveTableFile(table->path, table->layout, table->records);
    if (current_ == table) {
        current_ = nullptr;
    }
    std::erase_if(tables_, [table](const auto& entry) { return entry.get() == table; });
    return saved;
}

bool TableStore::Close(const std::string& path) {
    std::lock_guard lock(mutex_);
    Table* table = FindTable(NormalizedPath(path));
    return table != nullptr && CloseTable(table);
}

void TableStore::RemoveLater(const std::vector<std::string>& files) {
    // Each call gets its own thread removing the names in turn; std::thread copies files, so the
    // caller's vector may go away.
    const auto remove = [](const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            DiscardTableFile(name);
        }
    };
    if (files.empty()) {
        return;
    }
    try {
        removals_.emplace_back(remove, files);
    } catch (const std::system_error&) {
        remove(files); // no thread to be had: here and now
    }
}

void TableStore::FinishRemovals() {
    // Runs with the mutex held; afterwards every file queued by RemoveLater has been handed to
    // DiscardTableFile.
    for (std::thread& removal : removals_) {
        removal.join();
    }
    removals_.clear();
}

bool TableStore::ReplaceAlong(const std::string& written, const std::string& path) {
    std::lock_guard lock(mutex_);
    // Kept before the rename: an empty name when nothing was at path, nullopt when the old file
    // could not be kept; the replace goes ahead in both cases.
    const std::optional<std::string> kept = KeepTableFile(path);
    if (!ReplaceTableFile(written, path)) {
        DiscardTableFile(kept.value_or(std::string()));
        return false;
    }
    if (kept && !kept->empty()) {
        RemoveLater({*kept});
    }
    return true;
}

bool TableStore::CloseAll() {
    std::lock_guard lock(mutex_);
    FinishRemovals();
    bool allSaved = true;
    while (!tables_.empty()) {
        // Closing the last entry erases it, so the loop ends; CloseTable comes first in the && so
        // a failed save does not skip later tables.
        allSaved = CloseTable(tables_.back().get()) && allSaved;
    }
    return allSaved;
}

bool TableStore::Flush() {
    std::lock_guard lock(mutex_);
    bool allSaved = true;
    for (const auto& table : tables_) {
        if (table->changed) {
            if (SaveTableFile(table->path, table->layout, table->records)) {
                // Only a successful save clears changed; a failed table is tried again at the next
                // Flush or Close.
                table->changed = false;
            } else {
                allSaved = false;
            }
        }
    }
    return allSaved;
}

bool TableStore::DiscardChanges(const std::string& path) {
    std::lock_guard lock(mutex_);
    Table* table = FindTable(NormalizedPath(path));
    if (table == nullptr) {
        return false;
    }
    if (!table->changed) {
        return true;
    }
    // Read into fresh records, so a failed read leaves the table's own records and position
    // untouched.
    TableRecords records(table->layout);
    switch (LoadTableFile(table->path, table->layout, records)) {
    case TableFileState::Loaded:
    case TableFileState::Missing:
        break;
    case TableFileState::NotATable:
    case TableFileState::Unreadable:
        return false;
    }
    table->records = std::move(records);
    table->current = 0;
    table->changed = false;
    return true;
}

std::string TableStore::CurrentPath() const {
    std::lock_guard lock(mutex_);
    return current_ != nullptr ? current_->path : std::string();
}

int TableStore::RecordCount() const {
    std::lock_guard lock(mutex_);
    return current_ != nullptr ? current_->records.Count() : 0;
}

void TableStore::GoFirst() {
    std::lock_guard lock(mutex_);
    if (current_ != nullptr) {
        current_->current = 0;
    }
}

void TableStore::Skip(int count) {
    std::lock_guard lock(mutex_);
    if (current_ != nullptr) {
        // Summed in long long so a large count cannot overflow int, then clamped to 0 … Count(),
        // keeping Count() reachable as no current record. Example: at 2 of 5 records, Skip(10)
        // gives 5.
        const long long moved = static_cast<long long>(current_->current) + count;
        current_->current = static_cast<int>(std::clamp<long long>(moved, 0, current_->records.Count()));
    }
}

bool TableStore::FindNext(int field, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (current_ == nullptr) {
        return false;
    }
    Table& table = *current_;
    if (table.layout.HasField(field)) {
        const bool isText = table.records.IsText(field);
        // Starts at the current record itself, so calling again without Skip finds the same match;
        // max with 0 guards a negative position.
        for (int record = std::max(table.current, 0); record < table.records.Count(); ++record) {
            if (isText ? table.records.Text(field, record) == text
                       : FormatNumber(table.records.Number(field, record)) == text) {
                table.current = record;
                return true;
            }
        }
    }
    table.current = table.records.Count();
    return false;
}

int TableStore::RecordNumber() const {
    std::lock_guard lock(mutex_);
    const Table* table = CurrentWithRecord();
    return table != nullptr ? table->current + 1 : 0;
}

FieldValue TableStore::ReadField(int field) const {
    std::lock_guard lock(mutex_);
    if (current_ == nullptr || !current_->layout.HasField(field)) {
        return std::string();
    }
    const bool isText = current_->records.IsText(field);
    if (!current_->HasRecord()) {
        return isText ? FieldValue(std::string()) : FieldValue(0.0);
    }
    return isText ? FieldValue(current_->records.Text(field, current_->current))
                  : FieldValue(current_->records.Number(field, current_->current));
}

std::string TableStore::ReadText(int field) const {
    std::lock_guard lock(mutex_);
    const Table* table = CurrentWithRecord();
    if (table == nullptr || !table->layout.HasField(field)) {
        return {};
    }
    return table->records.IsText(field) ? table->records.Text(field, table->current)
                                        : FormatNumber(table->records.Number(field, table->current));
}

double TableStore::ReadNumber(int field) const {
    std::lock_guard lock(mutex_);
    const Table* table = CurrentWithRecord();
    if (table == nullptr || !table->layout.HasField(field)) {
        return 0.0;
    }
    return table->records.IsText(field) ? NumberOf(table->records.Text(field, table->current))
                                        : table->records.Number(field, table->current);
}

bool TableStore::WriteField(int field, const FieldValue& value) {
    // Takes no lock itself; the overload it calls does. std::get<double> cannot throw, as the only
    // other alternative was ruled out first.
    if (const auto* text = std::get_if<std::string>(&value)) {
        return WriteField(field, std::string_view(*text));
    }
    return WriteField(field, std::get<double>(value));
}

bool TableStore::WriteField(int field, std::string_view text) {
    std::lock_guard lock(mutex_);
    Table* table = CurrentWithRecord();
    if (table == nullptr || !table->layout.HasField(field)) {
        return false;
    }
    if (table->records.IsText(field)) {
        table->records.SetText(field, table->current, std::string(text));
    } else {
        table->records.SetNumber(field, table->current, NumberOf(text));
    }
    table->changed = true;
    return true;
}

bool TableStore::WriteField(int field, double number) {
    std::lock_guard lock(mutex_);
    Table* table = CurrentWithRecord();
    if (table == nullptr || !table->layout.HasField(field)) {
        return false;
    }
    if (table->records.IsText(field)) {
        table->records.SetText(field, table->current, FormatNumber(number));
    } else {
        table->records.SetNumber(field, table->current, number);
    }
    table->changed = true;
    return true;
}

bool TableStore::AppendRecords(const std::function<void(TableRecords& records)>& fill) {
    std::lock_guard lock(mutex_);
    if (current_ == nullptr) {
        return false;
    }
    // fill runs under the lock: it may call the store from this thread, but waiting on another
    // thread that calls the store would deadlock.
    fill(current_->records);
    // The last record becomes current; max with 0 keeps 0 when the table is still empty, and
    // changed is set even if fill appended nothing.
    current_->current = std::max(current_->records.Count() - 1, 0);
    current_->changed = true;
    return true;
}

bool TableStore::AppendBlank() {
    std::lock_guard lock(mutex_);
    if (current_ == nullptr) {
        return false;
    }
    current_->records.AppendBlank();
    current_->current = current_->records.Count() - 1;
    current_->changed = true;
    return true;
}

bool TableStore::Clear() {
    std::lock_guard lock(mutex_);
    if (current_ == nullptr) {
        return false;
    }
    current_->records.Clear();
    current_->current = 0;
    current_->changed = true;
    return true;
}

bool TableStore::SortInto(const std::string& targetPath, std::string_view fieldName, bool ascending) {
    std::lock_guard lock(mutex_);
    const std::string target = NormalizedPath(targetPath);
    if (current_ == nullptr || target.empty()) {
        return false;
    }
    Table& source = *current_;
    const int field = source.layout.FieldNumber(fieldName);
    if (field == 0) {
        return false;
    }
    // Removals from an earlier sort finish first, so old contents from the last sort are gone
    // before new ones are kept.
    FinishRemovals();
    // The source is saved along with the sort: a sorted copy of records the
    // source file does not hold would make the two files disagree. The two
    // files are written side by side and only then renamed into place.
    const std::vector<int> order = SortedOrder(source.records, field, ascending);
    // With the target at the source's own path, the sorted file alone holds every record, so the
    // source is not written separately and the target update below marks it saved.
    const bool saveSource = source.changed && source.path != target;
    std::string sortedFile;
    // Captures sortedFile by reference; when run on a thread, the join must come before sortedFile
    // is read.
    const auto writeSorted = [&] {
        sortedFile = WriteTableFileBeside(target, source.layout, source.records, &order);
    };
    std::thread sorter;
    // With two files to write, the sorted one goes to a helper thread while this thread writes the
    // source; otherwise it is written here.
    if (saveSource) {
        try {
            sorter = std::thread(writeSorted);
        } catch (const std::system_error&) {
            // no thread to be had: one after the other
        }
    }
    if (!sorter.joinable()) {
        writeSorted();
    }
    const std::string sourceFile =
        saveSource ? WriteTableFileBeside(source.path, source.layout, source.records) : std::string();
    if (sorter.joinable()) {
        sorter.join();
    }
    if (sortedFile.empty() || (saveSource && sourceFile.empty())) {
        DiscardTableFile(sortedFile);
        DiscardTableFile(sourceFile);
        return false;
    }
    // The source's old file keeps a second name until the sorted file is in
    // place, so a failing last rename can put it back: both files change or
    // neither does.
    std::optional<std::string> keptSource;
    if (saveSource) {
        keptSource = KeepTableFile(source.path);
        // On failure nothing on disk has changed: the kept name and the unused sorted file are
        // dropped.
        if (!ReplaceTableFile(sourceFile, source.path)) {
            DiscardTableFile(keptSource.value_or(std::string()));
            DiscardTableFile(sortedFile);
            return false;
        }
    }
    // The target's old content keeps a second name as well, so the rename
    // over it does not wait for its blocks to be freed.
    const std::optional<std::string> keptTarget = KeepTableFile(target);
    if (!ReplaceTableFile(sortedFile, target)) {
        DiscardTableFile(keptTarget.value_or(std::string()));
        if (keptSource) {
            RestoreTableFile(*keptSource, source.path);
        }
        return false;
    }
    std::vector<std::string> oldContents;
    for (const std::optional<std::string>& kept : {keptSource, keptTarget}) {
        if (kept && !kept->empty()) {
            oldContents.push_back(*kept);
        }
    }
    RemoveLater(oldContents);
    if (saveSource) {
        source.changed = false;
    }
    // An open target, possibly the source itself, takes the sorted records and the source's layout
    // and counts as saved, since its file now holds exactly those records.
    if (Table* open = FindTable(target)) {
        open->records = source.records.Reordered(order);
        open->layout = source.layout;
        open->current = 0;
        open->changed = false;
    }
    return true;
}

} // namespace fs
