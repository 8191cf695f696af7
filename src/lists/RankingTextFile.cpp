/*
 * Writes the top of the ranking list as a GBK text file. Each row becomes a UTF-8 line through
 * RankingTextLine, and lines are gathered into batches that WriteGbk converts and appends. The
 * file name is stamped with the given time. Any failed conversion or write, or a failed close,
 * makes the result the empty text.
 */
#include "lists/RankingTextFile.h"

#include "toolkit/DateTimeFormat.h"
#include "toolkit/Encoding.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace fs {

namespace {

constexpr int kCompactDateTimeStyle = 3;
constexpr std::int64_t kNameWidth = 10;
constexpr const char* kSeparator = " 丨 ";
// Lines are converted and written in batches of about this many bytes.
constexpr std::size_t kBatchBytes = 64 * 1024;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool WriteGbk(std::FILE* file, const std::string& utf8) {
    const std::string bytes = Utf8ToGbk(utf8);
    // An empty conversion of a non-empty text counts as a failed conversion, not as nothing to
    // write.
    if (bytes.empty() != utf8.empty()) {
        return false;
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

} // namespace

std::string RankingTextFileName(const QDateTime& when) {
    return "今日基金排行_" + FormatDateTime(when, kCompactDateTimeStyle) + ".txt";
}

std::string RankingTextLine(const FundList& list, int row) {
    std::string line;
    // Column 4 is left out of the line.
    for (const int column : {0, 1, 2, 3, 5, 6}) {
        const std::string_view cell = list.cell(row, column);
        line += column == 2 ? CutToGbkWidth(cell, kNameWidth) : std::string(cell);
        line += kSeparator;
    }
    // The separator's trailing blank stays in front of the line end.
    line += "\r\n";
    return line;
}

std::string WriteRankingTextFile(const FundList& list, std::int64_t count, const std::string& directory,
                                 const QDateTime& when) {
    const std::string name = RankingTextFileName(when);
    // A name without its time stamp means the time could not be formatted, and then no file is
    // written.
    if (directory.empty() || name == "今日基金排行_.txt") {
        return std::string();
    }
    const std::string path = directory.back() == '/' ? directory + name : directory + '/' + name;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return std::string();
    }
    // E.g. count 150 on an 80-row list: the bound is max(100000, 80) = 100000, so 150 lines are
    // written, the last 70 empty.
    const std::int64_t rows =
        std::clamp<std::int64_t>(count, 0, std::max<std::int64_t>(kRankingTextMaxRows, list.rowCount()));
    std::string batch = kRankingTextHeader;
    bool written = true;
    for (std::int64_t row = 0; row < rows && written; ++row) {
        batch += RankingTextLine(list, static_cast<int>(row));
        // A full batch is written at once; the header rides in the first batch.
        if (batch.size() >= kBatchBytes) {
            written = WriteGbk(file.get(), batch);
            batch.clear();
        }
    }
    // The last, partly filled batch goes out here, even when the loop stopped on a failed write.
    written = written && WriteGbk(file.get(), batch);
    // Closing flushes buffered bytes, so a failed close also means the file is incomplete.
    return std::fclose(file.release()) == 0 && written ? path : std::string();
}

} // namespace fs
