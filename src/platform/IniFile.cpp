/*
 * Reads, edits and writes INI text as a list of Line records that keep each line's text and line
 * end. This way a rewrite changes only the lines a write touched. Load and FromText split the
 * bytes into lines and classify each with ParseLine. Lookups walk the lines, tracking the current
 * section header. SetValue rewrites a key line in place, or inserts one through InsertPosition and
 * InsertLine. Save re-encodes changed lines to GBK and writes untouched GBK lines as their
 * original bytes, in one atomic write.
 */
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "toolkit/Encoding.h"
#include "toolkit/TextHelpers.h"

#include <QFile>
#include <QString>

#include <algorithm>

namespace fs {

namespace {

// A settings file is a few kilobytes; anything far larger is not one, and
// rewriting it would only risk losing it.
constexpr qint64 kLargestReadableFile = 16 * 1024 * 1024;

// The UTF-8 byte order mark, stripped before lines are split.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
    return TrimAny(text, " \t\r\n\v\f");
}

// Only A to Z are folded, so bytes of multi-byte characters compare exactly.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// The Windows profile functions drop one matching pair of quotes around a value.
std::string Unquoted(std::string_view value) {
    // For example, "abc" in double quotes gives abc, a value opening with a double quote and
    // closing with a single one is kept as is, and a lone quote (size 1) stays.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

struct RawLine {
    std::string_view content;
    std::string_view lineEnd;
};

// Splits at CR LF, LF or a lone CR. Safe on GBK and GB18030 bytes: neither
// byte value occurs inside a multi-byte character.
std::vector<RawLine> SplitLines(std::string_view text) {
    // "\r\n" is one break of two bytes. A text ending in a break gives no empty last line, and an
    // empty text gives no lines. For example, "a\r\nb" gives ("a", "\r\n") and ("b", "").
    std::vector<RawLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back({text.substr(start), {}});
            break;
        }
        const std::size_t endLength =
            (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        lines.push_back({text.substr(start, end - start), text.substr(end, endLength)});
        start = end + endLength;
    }
    return lines;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A "]" in the name would make ParseLine's rfind cut the name short on reading back.
bool IsUsableSectionName(std::string_view name) {
    return !name.empty() && !HasLineBreak(name) && name.find_first_of("[]") == std::string_view::npos;
}

bool IsUsableKeyName(std::string_view name) {
    // A key starting with ";" would read back as a comment, and one starting with "[" could read
    // back as a section.
    return !name.empty() && !HasLineBreak(name) && name.find('=') == std::string_view::npos &&
           name.front() != ';' && name.front() != '[';
}

std::string SingleLine(std::string_view value) {
    std::string line(value);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

} // namespace

IniFile::Line IniFile::ParseLine(std::string text) {
    Line line;
    // The order of tests decides the kind. A line starting with ";" is a comment even when it
    // holds "=". A "[" line without "]" falls through to the key or Other test.
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty()) {
        line.kind = LineKind::Blank;
    } else if (trimmed.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (const std::size_t close = trimmed.rfind(']');
               trimmed.front() == '[' && close != std::string_view::npos) {
        line.kind = LineKind::Section;
        // The last "]" closes the name, so a header line "[a]b]" gives the name "a]b", and "[]"
        // gives an empty name.
        line.name = Trim(trimmed.substr(1, close - 1));
    } else if (const std::size_t equals = trimmed.find('='); equals != std::string_view::npos) {
        line.kind = LineKind::Key;
        line.name = Trim(trimmed.substr(0, equals));
        // Only the first "=" splits, so "k=a=b" gives the value "a=b".
        line.value = Trim(trimmed.substr(equals + 1));
    } else {
        line.kind = LineKind::Other;
    }
    // The untrimmed text is kept so that Text and Save reproduce the line as read.
    line.text = std::move(text);
    return line;
}

IniFile IniFile::FromText(std::string_view utf8Text) {
    IniFile document;
    if (utf8Text.starts_with(kUtf8Bom)) {
        utf8Text.remove_prefix(kUtf8Bom.size());
    }
    for (const RawLine& raw : SplitLines(utf8Text)) {
        Line line = ParseLine(std::string(raw.content));
        line.lineEnd = raw.lineEnd;
        document.lines_.push_back(std::move(line));
    }
    // New lines take the first line's ending, so they match the file; the default "\r\n" stays
    // when the first line has none.
    if (!document.lines_.empty() && !document.lines_.front().lineEnd.empty()) {
        document.newLine_ = document.lines_.front().lineEnd;
    }
    return document;
}

IniFile IniFile::Load(const std::string& path) {
    IniFile document;
    QFile file(QString::fromUtf8(path));
    // A missing file gives an empty, usable document, so Save can create it.
    if (!file.exists()) {
        return document;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        // An existing file that cannot be opened marks the document unusable, and Save then
        // refuses it.
        document.usable_ = false;
        return document;
    }
    // A file above the limit is refused unread; below it, a read sized by
    // the file keeps a settings file of a few hundred bytes from asking
    // for a buffer of the whole limit. A file that grew meanwhile is
    // measured again below.
    if (file.size() > kLargestReadableFile) {
        document.usable_ = false;
        return document;
    }
    const QByteArray content = file.readAll();
    if (content.size() > kLargestReadableFile) {
        document.usable_ = false;
        return document;
    }
    const std::string_view bytes(content.constData(), static_cast<std::size_t>(content.size()));

    // Valid UTF-8 (which includes pure ASCII) goes through FromText. Those lines never keep their
    // original bytes, so Save re-encodes every one.
    if (bytes.starts_with(kUtf8Bom) || IsValidUtf8(bytes)) {
        // A UTF-8 (or plain ASCII) file: it is written back as GBK.
        return FromText(DecodeTextFile(bytes));
    }

    // A GBK file, decoded line by line so that the lines a write does not
    // change go back to disk byte for byte, undecodable bytes included.
    for (const RawLine& raw : SplitLines(bytes)) {
        // The original bytes stay in use until SetValue replaces the line; a freshly parsed Line
        // has keepOriginal false.
        Line line = ParseLine(GbkToUtf8(raw.content));
        line.original = raw.content;
        line.keepOriginal = true;
        line.lineEnd = raw.lineEnd;
        document.lines_.push_back(std::move(line));
    }
    if (!document.lines_.empty() && !document.lines_.front().lineEnd.empty()) {
        document.newLine_ = document.lines_.front().lineEnd;
    }
    return document;
}

std::size_t IniFile::FindKey(std::string_view section, std::string_view key) const {
    const std::string_view sectionName = Trim(section);
    const std::string_view keyName = Trim(key);
    // A blank section or key name never matches.
    if (sectionName.empty() || keyName.empty()) {
        return kNotFound;
    }
    bool inSection = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == LineKind::Section) {
            // The flag is set again at every header, so a key in a later section of the same name
            // is found too. Keys before the first header never match.
            inSection = SameName(line.name, sectionName);
        } else if (inSection && line.kind == LineKind::Key && SameName(line.name, keyName)) {
            return i;
        }
    }
    return kNotFound;
}

std::size_t IniFile::InsertPosition(std::string_view section) const {
    std::size_t position = kNotFound;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == LineKind::Section) {
            // The search stops at the first header after the matching section, so new keys go only
            // to the first section of that name. For example, with lines [A], k1=, ;c, [B], the
            // position is 2, and the new key lands before the comment.
            if (position != kNotFound) {
                break;
            }
            if (SameName(line.name, section)) {
                position = i + 1;
            }
        } else if (position != kNotFound && line.kind == LineKind::Key) {
            position = i + 1;
        }
    }
    return position;
}

void IniFile::InsertLine(std::size_t position, std::string text) {
    // A last line without a line end gets one, or the appended line would join it.
    if (position == lines_.size() && !lines_.empty() && lines_.back().lineEnd.empty()) {
        lines_.back().lineEnd = newLine_;
    }
    Line line = ParseLine(std::move(text));
    line.lineEnd = newLine_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(position), std::move(line));
}

std::string IniFile::Value(std::string_view section, std::string_view key) const {
    const std::size_t index = FindKey(section, key);
    return index == kNotFound ? std::string() : Unquoted(lines_[index].value);
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
    const std::size_t index = FindKey(section, key);
    // Unlike Value, a key present with an empty value gives an empty text, not nullopt.
    return index == kNotFound ? std::nullopt : std::optional(Unquoted(lines_[index].value));
}

std::vector<IniEntry> IniFile::Entries() const {
    std::vector<IniEntry> entries;
    const Line* section = nullptr;
    for (const Line& line : lines_) {
        if (line.kind == LineKind::Section) {
            // Keys before the first section header are skipped while no section has been seen.
            section = &line;
        } else if (line.kind == LineKind::Key && section != nullptr) {
            entries.push_back({section->name, line.name, Unquoted(line.value)});
        }
    }
    return entries;
}

bool IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view sectionName = Trim(section);
    const std::string_view keyName = Trim(key);
    if (!IsUsableSectionName(sectionName) || !IsUsableKeyName(keyName)) {
        return false;
    }
    const std::string cleanValue = SingleLine(value);

    // The line is rebuilt from the name as spelled in the file and keeps its line end. ParseLine
    // trims blanks at the ends of the value, and the fresh Line no longer keeps its original
    // bytes.
    if (const std::size_t index = FindKey(sectionName, keyName); index != kNotFound) {
        Line& line = lines_[index];
        std::string lineEnd = std::move(line.lineEnd);
        line = ParseLine(line.name + "=" + cleanValue);
        line.lineEnd = std::move(lineEnd);
        return true;
    }
    const std::string keyLine = std::string(keyName) + "=" + cleanValue;
    // The section exists, so the key joins its last key line.
    if (const std::size_t position = InsertPosition(sectionName); position != kNotFound) {
        InsertLine(position, keyLine);
        return true;
    }
    // With no such section, a header and then the key are appended at the end.
    InsertLine(lines_.size(), "[" + std::string(sectionName) + "]");
    InsertLine(lines_.size(), keyLine);
    return true;
}

std::string IniFile::Text() const {
    std::string text;
    for (const Line& line : lines_) {
        text += line.text;
        text += line.lineEnd;
    }
    return text;
}

bool IniFile::Save(const std::string& path) const {
    // An unusable document or an empty path is refused before anything is encoded.
    if (!usable_ || path.empty()) {
        return false;
    }
    // The whole file is built in memory first, so an encoding failure returns before the disk is
    // touched.
    std::string bytes;
    for (const Line& line : lines_) {
        if (line.keepOriginal) {
            bytes += line.original;
        } else {
            const std::string encoded = Utf8ToGbk(line.text);
            if (encoded.empty() && !line.text.empty()) {
                return false; // the converter is unavailable: better the old file than a blanked one
            }
            bytes += encoded;
        }
        bytes += line.lineEnd;
    }
    return WriteFileAtomically(path, bytes);
}

std::string IniFile::ReadValue(const std::string& path, std::string_view section, std::string_view key) {
    return Load(path).Value(section, key);
}

bool IniFile::WriteValue(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view value) {
    IniFile document = Load(path);
    // A rejected name skips Save, leaving the file untouched.
    return document.SetValue(section, key, value) && document.Save(path);
}

std::vector<IniEntry> IniFile::ReadAll(const std::string& path) {
    return Load(path).Entries();
}

bool IniFile::WriteValues(const std::string& path, std::span<const IniEntry> entries) {
    IniFile document = Load(path);
    for (const IniEntry& entry : entries) {
        // The first rejected entry returns before Save, so the file keeps none of the batch, even
        // entries already set in memory.
        if (!document.SetValue(entry.section, entry.key, entry.value)) {
            return false;
        }
    }
    return document.Save(path);
}

} // namespace fs
