/*
 * Keeps undelivered rank-record statements in a text file, one per line without their "\r\n".
 * Loading reads each line, restores the "\r\n" and keeps only lines that match the exact statement
 * shape. Saving strips the ending, writes all lines in one atomic write, or removes the file when
 * nothing is left.
 */
#include "cloud/UploadBacklog.h"

#include "platform/AtomicFile.h"
#include "platform/DataDirectory.h"

#include <QFile>

#include <fstream>
#include <regex>

namespace fs {

std::string UploadBacklogPath() {
    return DataFilePath(kUploadBacklogFileName);
}

// regex_match must cover the whole statement, trailing "; \r\n" included. The static pattern is
// compiled once on first use.
bool IsRankRecordStatement(std::string_view statement) {
    // code, rank, composite, address, four ratios (a number or NULL), date.
    static const std::regex shape(
        R"(call fund_list_verify\('[0-9A-Za-z]{1,16}',-?[0-9]+,[-+0-9.eE]+,'[0-9A-Fa-f.:]{0,45}',)"
        R"((NULL|[-+0-9.eE]+),(NULL|[-+0-9.eE]+),(NULL|[-+0-9.eE]+),(NULL|[-+0-9.eE]+),)"
        R"('[0-9]{4}-[0-9]{2}-[0-9]{2}'\); \r\n)");
    return std::regex_match(statement.begin(), statement.end(), shape);
}

// A missing or unreadable file yields an empty list. A trailing '\r' is trimmed, so files with
// either line ending load the same way.
std::vector<std::string> LoadUploadBacklog(const std::string& path) {
    std::vector<std::string> statements;
    std::ifstream file(path, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Kept one per line without the statement's own line end.
        std::string statement = line + "\r\n";
        if (IsRankRecordStatement(statement)) {
            statements.push_back(std::move(statement));
        }
    }
    return statements;
}

bool SaveUploadBacklog(const std::string& path, const std::vector<std::string>& statements) {
    if (statements.empty()) {
        // An already absent file counts as success.
        return !QFile::exists(QString::fromStdString(path)) || QFile::remove(QString::fromStdString(path));
    }
    std::string text;
    for (const std::string& statement : statements) {
        std::string_view line = statement;
        // Only a trailing "\r\n" is removed. A statement without one is written as it stands.
        if (line.ends_with("\r\n")) {
            line.remove_suffix(2);
        }
        text += line;
        text += '\n';
    }
    return WriteFileAtomically(path, text);
}

} // namespace fs
