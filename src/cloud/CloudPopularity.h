#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

class CloudClient;

// At most this many codes of one save are recorded (51, as always).
inline constexpr std::size_t kPopularityRecordLimit = 51;

inline constexpr std::string_view kPopularityFailureText =
    "读取热度排行榜失败！可能是连接原因。————msg：读取热度榜";
inline constexpr std::string_view kPopularityDoneText = "热度榜，获取完毕！";

struct PopularityRow {
    std::string code;
    std::string count;
};

// The most recorded funds, most often first; `limitText` is the 展示前几 box
// (text that is not a whole number fails). nullopt when there is no result.
std::optional<std::vector<PopularityRow>> FetchPopularity(CloudClient& client, std::string_view limitText);

// Records the first 51 codes, one fund_pop_add call each, and gives the log
// lines ("call …; " + "  执行结果：" + 真/假 + "\r\n"), one per code.
std::vector<std::string> RecordPopularityOn(CloudClient& client, const std::vector<std::string>& codes);

// "真" or "假": how a success flag is written in logs and labels.
std::string_view FlagText(bool flag);

// The ranks of the fund's (up to) five newest records, newest first; empty
// without a connection, while the server is known to be away (at once), or
// when a rank is not a number.
std::vector<std::int64_t> CloudRankHistory(CloudClient& client, std::string_view code);

// The cloud rank change of one fund: the newest recorded rank minus the
// oldest of the (up to) five newest records; "" with fewer than two records
// or no connection.
std::string CloudRankDelta(CloudClient& client, std::string_view code);

} // namespace fs
