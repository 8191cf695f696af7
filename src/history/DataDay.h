#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fs {

// The data day of a set of net-value dates: the date most of them carry (the
// later one on a tie); empty dates do not count, and none at all gives the
// empty text.
std::string MostCommonDate(const std::vector<std::string_view>& dates);

// The data day of a download or a ranked table: the net-value date most of
// its funds carry (anything with a `netDate` text).
template <typename Funds> std::string DataDayOf(const Funds& funds) {
    std::vector<std::string_view> dates;
    dates.reserve(funds.size());
    for (const auto& fund : funds) {
        dates.emplace_back(fund.netDate);
    }
    return MostCommonDate(dates);
}

} // namespace fs
