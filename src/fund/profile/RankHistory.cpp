/*
 * Keeps one process-wide rank history query, with its abandon action, in a slot guarded by one
 * mutex. Callers copy the query out under the lock and run it outside the lock.
 */
#include "fund/profile/RankHistory.h"

#include <mutex>
#include <utility>

namespace fs {

namespace {

std::mutex& QueryMutex() {
    static std::mutex mutex;
    return mutex;
}

struct Installed {
    RankHistoryQuery query;
    std::function<void()> abandon;
};

Installed& InstalledQuery() {
    static Installed installed;
    return installed;
}

} // namespace

void SetRankHistoryQuery(RankHistoryQuery query, std::function<void()> abandon) {
    std::lock_guard lock(QueryMutex());
    InstalledQuery() = Installed{std::move(query), std::move(abandon)};
}

void AbandonRankHistoryQuery() {
    Installed installed;
    {
        std::lock_guard lock(QueryMutex());
        // The slot is emptied under the lock and abandon runs outside it. A query call in progress
        // runs on its own copy, so it can be told to give up while new callers already find no
        // query.
        std::swap(installed, InstalledQuery());
    }
    if (installed.abandon) {
        installed.abandon();
    }
}

std::vector<std::int64_t> QueryRankHistory(std::string_view fundCode) {
    RankHistoryQuery query;
    {
        std::lock_guard lock(QueryMutex());
        // Copying the query out means a slow cloud call never holds the mutex that installing or
        // abandoning needs.
        query = InstalledQuery().query;
    }
    return query ? query(fundCode) : std::vector<std::int64_t>{};
}

std::string RankDeltaText(const std::vector<std::int64_t>& ranksNewestFirst) {
    if (ranksNewestFirst.size() < 2) {
        return {};
    }
    // Example: {12, 30, 45} gives "-33".
    return std::to_string(ranksNewestFirst.front() - ranksNewestFirst.back());
}

} // namespace fs
