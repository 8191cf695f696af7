#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

// One key of an INI file: what a whole-file read gives and what a batch write takes.
struct IniEntry {
    std::string section;
    std::string key;
    std::string value;
};

// The INI files of the program (the settings file) with the semantics of the
// Windows profile functions that existing users' files were written with:
//  - a missing file, section or key reads as the empty text;
//  - section and key names match case-insensitively (ASCII) and ignoring the
//    blanks around them; values are trimmed, and a value wrapped in a matching
//    pair of double or single quotes loses them on read;
//  - a write creates the file, the section and the key when missing, replaces
//    an existing value in place and leaves every other line as it was
//    (comments, other sections, unknown keys, order, even bytes it cannot
//    decode);
//  - the file is GBK on disk; a read also accepts UTF-8 with or without BOM;
//  - a write goes to a temporary file renamed over the original, so a crash or
//    a failed write (reported as false) leaves the old file complete.
// All texts in and out are UTF-8.
class IniFile {
public:
    // --- One-call operations on a file path ---

    static std::string ReadValue(const std::string& path, std::string_view section, std::string_view key);
    static bool WriteValue(const std::string& path, std::string_view section, std::string_view key,
                           std::string_view value);

    // Every key of the file in file order (keys before the first section are
    // left out); empty when the file is missing or unreadable.
    static std::vector<IniEntry> ReadAll(const std::string& path);

    // Sets every entry, in order, in one rewrite of the file. False, and the
    // file untouched, when any name is unusable or the file cannot be written.
    static bool WriteValues(const std::string& path, std::span<const IniEntry> entries);

    // --- The file as an editable document, for callers that read and write
    // many keys ---

    IniFile() = default;

    // The parsed file; an empty document when the file is missing (Save()
    // then creates it) or cannot be read (then IsUsable() is false).
    static IniFile Load(const std::string& path);
    // A document from UTF-8 text, as if read from a file holding it.
    static IniFile FromText(std::string_view utf8Text);

    std::string Value(std::string_view section, std::string_view key) const;
    // The value when the key is in the file (possibly empty), else nullopt.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::vector<IniEntry> Entries() const;

    // False (and the document unchanged) when the section or key name could
    // not be read back as written: empty, holding a line break, a key with
    // "=" or starting with ";" or "[", a section with "[" or "]". Line breaks
    // inside a value become blanks, since the file has one line per key.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);

    // The document as UTF-8 text, line ends as they will be written.
    std::string Text() const;

    // Writes the document to `path` as GBK through a temporary file renamed
    // over the target.
    bool Save(const std::string& path) const;

    // False when the file exists but could not be read, or was too large to
    // be a settings file: such a document refuses to be saved, so the file
    // is never replaced by what little was understood of it.
    bool IsUsable() const { return usable_; }

private:
    enum class LineKind { Blank, Comment, Section, Key, Other };

    struct Line {
        LineKind kind = LineKind::Blank;
        std::string text;     // UTF-8, without the line end
        std::string name;     // section or key name, trimmed
        std::string value;    // key value, trimmed, quotes still on
        std::string original; // bytes as read, written back while the line is unchanged
        bool keepOriginal = false;
        std::string lineEnd; // "\r\n", "\n", "\r" or "" for a last line without one
    };

    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

    static Line ParseLine(std::string text);
    // Index of the key's line (first match, through every section of that
    // name), or kNotFound.
    std::size_t FindKey(std::string_view section, std::string_view key) const;
    // Where a new key of the section goes: after its last key line (after
    // the header when it has none); kNotFound when the section is missing.
    std::size_t InsertPosition(std::string_view section) const;
    void InsertLine(std::size_t position, std::string text);

    std::vector<Line> lines_;
    std::string newLine_ = "\r\n";
    bool usable_ = true;
};

} // namespace fs
