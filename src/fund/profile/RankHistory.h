#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The rank drift of a fund (排位浮动5) comes from the ranks the community
// uploaded to the cloud database. The profile passes only ask this one
// question; the cloud connection answers it while it is open.
namespace fs {

// The ranks of the fund's most recent uploads (at most five), newest first.
// Empty without a cloud connection or when the query failed. Called from the
// profile's worker thread, one call at a time.
using RankHistoryQuery = std::function<std::vector<std::int64_t>(std::string_view fundCode)>;

// Installs the query of an open cloud connection, with what makes a call of
// it in progress give up at once (see AbandonRankHistoryQuery); an empty
// query (the default) means no connection. Safe from any thread.
void SetRankHistoryQuery(RankHistoryQuery query, std::function<void()> abandon = {});

// Closing: a call of the installed query in progress gives up at once (on
// another thread, answering empty), and the query is taken away, so a
// worker that asks it can be joined without waiting on the cloud. The
// connection behind it is given up for good.
void AbandonRankHistoryQuery();

// The installed query's answer; empty without one.
std::vector<std::int64_t> QueryRankHistory(std::string_view fundCode);

// The rank drift of a history: the newest rank minus the oldest one, as
// text; empty unless the history holds at least two ranks.
std::string RankDeltaText(const std::vector<std::int64_t>& ranksNewestFirst);

} // namespace fs
