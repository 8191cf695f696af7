#include "lists/RemoveMine.h"

#include "lists/CodeLines.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace fs {

namespace {

constexpr int kCodeColumn = 1;

} // namespace

int RemoveMineFromRanking(const FundList& mine, FundList& ranking) {
    if (&mine == &ranking) {
        return 0;
    }
    // The rows of each code in ascending order: taking the front one is the
    // same as searching from the top among the rows still there.
    std::unordered_map<std::string, std::deque<int>> rowsOfCode;
    for (int row = 0; row < ranking.rowCount(); ++row) {
        rowsOfCode[std::string(ranking.cell(row, kCodeColumn))].push_back(row);
    }
    std::vector<int> removed;
    for (int row = 0; row < mine.rowCount(); ++row) {
        const auto found = rowsOfCode.find(CodeOfLine(mine.cell(row, kCodeColumn)));
        if (found != rowsOfCode.end() && !found->second.empty()) {
            removed.push_back(found->second.front());
            found->second.pop_front();
        }
    }
    const int count = static_cast<int>(removed.size());
    ranking.removeRows(std::move(removed));
    return count;
}

} // namespace fs
