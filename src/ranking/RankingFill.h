#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

class FundList;
class TableStore;

// The momentum factor of the trend code: a ratio counts as above the next
// one when it beats it divided by this factor.
inline constexpr double kTrendFactor = 1.7;

// The trend code (多头排列) of four momentum ratios, month, quarter, half year
// and year: 100 when the month ratio is above the quarter ratio / 1.7, 10 for
// quarter over half year, 1 for half year over year, each with the 1e-7
// tolerance; written without leading zeros ("111", "10", "0" ...).
// A ratio without a value (NaN: the download could not compute it) takes
// part in no comparison, so both pairs it belongs to add nothing.
std::string TrendCode(double breakMonth, double breakQuarter, double breakHalfYear, double breakYear);

// The trend code of the current record of the store's current table.
std::string TrendCode(const TableStore& store);

// Writes the current record of the store into `row` of the list through the
// column map: code, name, net value, net date, day change, the five returns,
// composite, grade, the four momentum ratios and the trend code. Numbers
// appear as FormatNumber gives them; no value is an empty cell. Column 0 is
// left to the caller.
void WriteFundRecord(FundList& list, int row, const TableStore& store);

struct RankingFillResult {
    int rowCount = 0;
    std::int64_t elapsedMs = 0;
};

// Empties the list and fills it, in table order, with the records of the
// store's current table from the first on: at most `limit` rows, but always
// at least one when the table has a record (a limit of 0 or below fills one
// row). Column 0 holds the 1-based row number. The list changes as one bulk
// change and the store is held for the whole pass.
//
// Nothing happens (0 rows) while the column map is not initialised: every
// quantity would land in column 0.
RankingFillResult RankingFill(FundList& list, TableStore& store, std::int64_t limit);

// The limit the ranking takes from the text of its limit box: the whole
// number, empty or non-numeric text giving 0.
std::int64_t RankingLimitOf(std::string_view limitText);

// The closing notice of a ranking fill: row count and seconds taken.
std::string RankingFillNotice(const RankingFillResult& result);

// The key a fund code is looked up by: its first six characters (whole
// characters, never part of one).
std::string FundCodeKey(std::string_view code);

struct AddFundsResult {
    int placed = 0;
    // Codes with a non-empty key that the table does not have, as given.
    std::vector<std::string> missingCodes;
};

// Puts the records of the given fund codes into the list, one row per code
// found, in the order of `codes`. The search runs in the store's current table
// on the key of each code (FundCodeKey); a code whose key is empty is skipped
// silently. Rows go to the end of the list when `append` is set, else to the
// top, ahead of the rows already there; column 0 holds each new row's number
// (its 1-based position), older rows keep theirs. The extra text at a code's
// position in `extras`, if any, goes into the `extra` column of that code's
// row. The list changes as one bulk change and the store is held throughout.
//
// The codes not found are returned rather than reported one by one, so the
// caller shows a single notice (CodesNotFoundNotice) instead of a queue of
// them. Nothing happens while the column map is not initialised.
AddFundsResult AddFundsByCode(FundList& list, TableStore& store, const std::vector<std::string>& codes,
                              const std::vector<std::string>& extras, bool append);

// The notice for codes that were not found; several codes are named in one
// notice, separated by "、". Empty text for no codes.
std::string CodesNotFoundNotice(const std::vector<std::string>& codes);

} // namespace fs
