#include "cloud/CloudPopularity.h"

#include "cloud/CloudClient.h"
#include "toolkit/NumberText.h"

#include <algorithm>

namespace fs {

namespace {

bool IsWholeNumberText(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string_view FlagText(bool flag) {
    return flag ? "真" : "假";
}

std::optional<std::vector<PopularityRow>> FetchPopularity(CloudClient& client, std::string_view limitText) {
    if (!IsWholeNumberText(limitText)) {
        return std::nullopt;
    }
    CloudClient::QueryAnswer answer = client.Query(
        "select fund_nb , count(*) AS COUNT FROM fund_info_pop GROUP BY fund_nb ORDER BY COUNT DESC limit " +
        std::string(limitText));
    if (!answer.result.IsValid()) {
        return std::nullopt;
    }
    std::vector<PopularityRow> rows;
    CloudResult& result = answer.result;
    for (std::int64_t i = 0; i < result.RowCount(); ++i) {
        PopularityRow row;
        result.ReadText(0, row.code);
        result.ReadText(1, row.count);
        rows.push_back(std::move(row));
        result.NextRow();
    }
    return rows;
}

std::vector<std::string> RecordPopularityOn(CloudClient& client, const std::vector<std::string>& codes) {
    std::vector<std::string> log;
    const std::size_t count = std::min(codes.size(), kPopularityRecordLimit);
    const std::string address = client.Escape(client.ClientAddress());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string statement =
            "call fund_pop_add('" + address + "','" + client.Escape(codes[i]) + "'); ";
        const bool done = client.Execute(statement);
        log.push_back(statement + "  执行结果：" + std::string(FlagText(done)) + "\r\n");
    }
    return log;
}

std::string CloudRankDelta(CloudClient& client, std::string_view code) {
    // Newest first, so the difference is the change over the last records.
    CloudClient::QueryAnswer answer = client.Query("select rank from fund_info_list where fund_nb='" +
                                                   client.Escape(code) + "' order by rank_date desc limit 5");
    CloudResult& result = answer.result;
    if (!answer.executed || result.RowCount() <= 1) {
        return {};
    }
    std::int64_t newest = 0;
    if (!result.ReadInteger(0, newest)) {
        return {};
    }
    for (std::int64_t i = 1; i < result.RowCount(); ++i) {
        result.NextRow();
    }
    std::int64_t oldest = 0;
    if (!result.ReadInteger(0, oldest)) {
        return {};
    }
    return FormatNumber(newest - oldest);
}

} // namespace fs
