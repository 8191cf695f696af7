#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fs {

struct MarketFundRecord;

// What the list entry says about a fund beyond its 20 fields: its company
// (orgname) and launch date (clrq). The fund table's layout is what older
// files and other programs rely on, so these live in a table file of their
// own beside it, rewritten whole by every download.
struct FundIdentity {
    std::string company;
    std::string launchDate; // as the service writes it, "2018-02-07"
};

struct FundIdentityTable {
    static constexpr int Code = 1;       // 基金代码
    static constexpr int Company = 2;    // 基金公司
    static constexpr int LaunchDate = 3; // 成立日期
    static constexpr std::string_view FileName = "jijinxinxi.edb";

    // DataFilePath(FileName).
    static std::string Path();

    // Replaces the file with one record per fund, in the given order. False
    // when it could not be written; the old file then stays.
    static bool Save(const std::string& path, std::span<const MarketFundRecord> records);
    // The first half of Save, for writing it alongside other tables: the
    // complete new file beside `path`, to be put in place with
    // ReplaceTableFile or dropped with DiscardTableFile; empty on failure.
    static std::string WriteBeside(const std::string& path, std::span<const MarketFundRecord> records);

    // Code → identity; empty when the file is missing or unreadable (a data
    // directory from before the table existed).
    static std::unordered_map<std::string, FundIdentity> Load(const std::string& path);
};

} // namespace fs
