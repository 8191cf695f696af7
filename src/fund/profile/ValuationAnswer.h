#pragma once

#include <optional>
#include <string>
#include <string_view>

// The intraday valuation answer of a fund:
//   vm_fd_{hq}='{navDate};0930-1130,1300-1500|{sessionDay}~{nav}~HHMM,est,nav,0.000;…'
namespace fs {

// The estimate of the last published minute: the last 28 bytes of the
// answer split at ",", the third piece from the end. nullopt when those
// bytes hold fewer than three pieces (an answer without an estimate ends
// "~~'"). A piece the 28-byte window cut at its front (a net value written
// with many decimals pushes the estimate across the window's edge) is taken
// whole, so a long net value never turns 1.24120 into .24120.
std::optional<std::string> ValuationEstimateText(std::string_view answer);

// The session day the answer describes ("2024-03-15", between "|" and the
// next "~"); empty when the answer has none.
std::string ValuationSessionDay(std::string_view answer);

// True when the session day of the answer is not later than the net-value
// date the list shows: the day's net value is already published (evenings,
// weekends, before the next open), so the answer's estimate says nothing
// about a day to come. Dates compare by their digits ("2024-03-15" and
// "20240315" are the same day); false when either is not a full date.
bool ValuationDayPublished(std::string_view answer, std::string_view netDate);

} // namespace fs
