#include "fund/profile/RankHistory.h"

#include <mutex>

namespace fs {

namespace {

std::mutex& QueryMutex() {
    static std::mutex mutex;
    return mutex;
}

RankHistoryQuery& InstalledQuery() {
    static RankHistoryQuery query;
    return query;
}

} // namespace

void SetRankHistoryQuery(RankHistoryQuery query) {
    std::lock_guard lock(QueryMutex());
    InstalledQuery() = std::move(query);
}

std::vector<std::int64_t> QueryRankHistory(std::string_view fundCode) {
    RankHistoryQuery query;
    {
        std::lock_guard lock(QueryMutex());
        query = InstalledQuery();
    }
    return query ? query(fundCode) : std::vector<std::int64_t>{};
}

std::string RankDeltaText(const std::vector<std::int64_t>& ranksNewestFirst) {
    if (ranksNewestFirst.size() < 2) {
        return {};
    }
    return std::to_string(ranksNewestFirst.front() - ranksNewestFirst.back());
}

} // namespace fs
