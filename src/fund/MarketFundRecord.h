#pragma once

#include "fund/FakePerformanceCap.h"
#include "fund/FundScoring.h"
#include "fund/MarketFundTexts.h"
#include "fund/MomentumRatios.h"

#include <array>
#include <string>
#include <string_view>

namespace fs {

class TableRecords;

// One fund of the fund-list answer, as it goes into the download table.
struct MarketFundRecord {
    std::string code;     // field 1
    std::string name;     // field 2, escapes decoded
    double netValue = 0;  // field 3
    double dayChange = 0; // field 4
    // Whether the answer gave the day change (a text with a digit); without
    // it the field reads 0, which is no published change.
    bool dayChangeGiven = false;
    std::array<double, 7> returns{}; // fields 5–11, after the cap
    std::string netDate;             // field 16
    FundScoring::Rating rating;      // fields 12–15
    MomentumRatios ratios;           // fields 17–20
    // Which returns the answer gave (a text with a digit); the others are 0.
    std::array<bool, 7> returnGiven{};
    // Kept beside the fund table (FundIdentityTable), not in it.
    std::string company;    // orgname, escapes decoded
    std::string launchDate; // clrq
};

// Turns the texts of a fund into its record: the returns capped when the cap
// is enabled, scored in single precision, the momentum ratios computed from
// the capped returns in double precision. Empty or non-numeric texts count
// as 0. The cap's boxes are read once, for every fund of a download.
class FundRater {
public:
    FundRater(const FakePerformanceCap& cap, const ScoringWeights& scoreWeights,
              const ScoringWeights& amplitudeWeights);

    MarketFundRecord Rate(const MarketFundTexts& texts) const;

private:
    bool capEnabled_;
    CapRule cap_;
    ScoringWeights scoreWeights_;
    ScoringWeights amplitudeWeights_;
};

// One fund alone: FundRater(cap, scoreWeights, amplitudeWeights).Rate(texts).
MarketFundRecord RateMarketFund(const MarketFundTexts& texts, const FakePerformanceCap& cap,
                                const ScoringWeights& scoreWeights, const ScoringWeights& amplitudeWeights);

// Appends the record to the records of a fund table (TableStore::
// AppendRecords), every one of its 20 fields written.
void AppendMarketFund(TableRecords& records, const MarketFundRecord& record);

// The cloud statement that reports a stored fund:
// "call fund_list_verify('code',recordNumber,composite,'clientAddress',r17,r18,r19,r20,'date'); \r\n".
// Texts are escaped for their quoted literals, so a quote or backslash in a
// code or date cannot end its literal; a ratio without value goes as NULL.
std::string FundListVerifyStatement(const MarketFundRecord& record, int recordNumber,
                                    std::string_view clientAddress);

// The text as the inside of a quoted SQL literal: backslash, both quotes,
// NUL, LF, CR and Ctrl-Z escaped with a backslash, as the MySQL client
// library escapes them.
std::string EscapeSqlText(std::string_view text);

} // namespace fs
