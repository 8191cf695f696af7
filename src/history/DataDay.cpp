/*
 * Picks the net-value date carried by the most entries, the later date winning a tie.
 */
#include "history/DataDay.h"

#include <map>

namespace fs {

std::string MostCommonDate(const std::vector<std::string_view>& dates) {
    std::map<std::string_view, int> counts;
    for (const std::string_view date : dates) {
        if (!date.empty()) {
            ++counts[date];
        }
    }
    std::string_view day;
    int most = 0;
    for (const auto& [date, count] : counts) { // ascending, so a tie keeps the later date
        // `>=` lets a later key with an equal count win: A:3 then B:3 gives B. No dates at all
        // leaves the empty text.
        if (count >= most) {
            day = date;
            most = count;
        }
    }
    return std::string(day);
}

} // namespace fs
