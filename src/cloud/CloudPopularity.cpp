/*
 * Reads and writes the shared popularity and rank tables through a CloudClient. FetchPopularity
 * counts the records of each fund in fund_info_pop. RecordPopularityOn adds one record per code
 * through fund_pop_add, tagged with the connection's local address. CloudRankHistory reads a
 * fund's newest ranks from fund_info_list, and CloudRankDelta hands them to RankDeltaText. Codes
 * and the address pass through Escape before they enter a statement.
 */
#include "cloud/CloudPopularity.h"

#include "cloud/CloudClient.h"
#include "fund/profile/RankHistory.h"
#include "toolkit/TextHelpers.h"

#include <algorithm>

namespace fs {

std::string_view FlagText(bool flag) {
    return flag ? "真" : "假";
}

std::optional<std::vector<PopularityRow>> FetchPopularity(CloudClient& client, std::string_view limitText) {
    // The limit is spliced into the statement without quotes, so nothing is sent unless
    // IsAllDigits accepts it.
    if (!IsAllDigits(limitText)) {
        return std::nullopt;
    }
    CloudClient::QueryAnswer answer = client.Query(
        "select fund_nb , count(*) AS COUNT FROM fund_info_pop GROUP BY fund_nb ORDER BY COUNT DESC limit " +
        std::string(limitText));
    // A failed query yields an invalid result and nullopt, while a valid result with no rows
    // yields an empty vector.
    if (!answer.result.IsValid()) {
        return std::nullopt;
    }
    std::vector<PopularityRow> rows;
    CloudResult& result = answer.result;
    for (std::int64_t i = 0; i < result.RowCount(); ++i) {
        PopularityRow row;
        result.ReadText(0, row.code);
        // The count is kept as the server's text; the read results are not checked.
        result.ReadText(1, row.count);
        rows.push_back(std::move(row));
        result.NextRow();
    }
    return rows;
}

std::vector<std::string> RecordPopularityOn(CloudClient& client, const std::vector<std::string>& codes) {
    std::vector<std::string> log;
    // Codes past the 51st are ignored and get no log line.
    const std::size_t count = std::min(codes.size(), kPopularityRecordLimit);
    // The address is the same for every call, so it is escaped once; it is "" without a
    // connection.
    const std::string address = client.Escape(client.ClientAddress());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string statement =
            "call fund_pop_add('" + address + "','" + client.Escape(codes[i]) + "'); ";
        // A failed call does not stop the loop: every remaining code is still tried and logged
        // with 假.
        const bool done = client.Execute(statement);
        log.push_back(statement + "  执行结果：" + std::string(FlagText(done)) + "\r\n");
    }
    return log;
}

std::vector<std::int64_t> CloudRankHistory(CloudClient& client, std::string_view code) {
    // A profile run asks once per fund: while the server is known to be away
    // the column stays empty at once instead of each fund waiting in turn.
    if (!client.IsAnswering()) {
        return {};
    }
    // Ordered by date: without it the server may hand back any five records.
    CloudClient::QueryAnswer answer = client.Query("select rank from fund_info_list where fund_nb='" +
                                                   client.Escape(code) + "' order by rank_date desc limit 5");
    CloudResult& result = answer.result;
    std::vector<std::int64_t> ranks;
    // A statement that did not run and a fund with no records both give an empty list.
    if (!answer.executed) {
        return ranks;
    }
    for (std::int64_t i = 0; i < result.RowCount(); ++i) {
        std::int64_t rank = 0;
        if (!result.ReadInteger(0, rank)) {
            // One rank that is not a number discards the ranks already read, so RankDeltaText
            // never sees a partial history.
            return {};
        }
        ranks.push_back(rank);
        result.NextRow();
    }
    return ranks;
}

std::string CloudRankDelta(CloudClient& client, std::string_view code) {
    return RankDeltaText(CloudRankHistory(client, code));
}

} // namespace fs
