/*
 * Turns one fund's member texts into a typed record, then writes that record out either as a row
 * of the fund table or as a cloud call statement. FundRater keeps the cap and the weights for a
 * whole download. Its Rate parses the returns, notes which ones were given, applies the cap
 * replacement and only then scores the fund and computes the momentum ratios, so both of those see
 * the capped returns. AppendMarketFund fills a freshly appended row field by field.
 * FundListVerifyStatement passes every quoted text through EscapeSqlText.
 */
#include "fund/MarketFundRecord.h"

#include "fund/FundTable.h"
#include "fund/MarketListMembers.h"
#include "platform/TableRecords.h"
#include "toolkit/JsonDocument.h"
#include "toolkit/NumberText.h"
#include "toolkit/TextHelpers.h"

#include <cmath>

namespace fs {

namespace {

// The seven returns go to consecutive fields starting here: period p lands in field Week + p. This
// relies on FundTable numbering the return fields contiguously and in the same order as
// record.returns.
constexpr int kFirstReturnField = FundTable::Week;

// A NaN ratio is written as the SQL keyword NULL, so the statement never carries a non-numeric
// token. Every other ratio goes through FormatNumber.
std::string RatioText(double ratio) {
    return std::isnan(ratio) ? std::string("NULL") : FormatNumber(ratio);
}

} // namespace

// The enabled flag is copied apart so that Rate tests one bool per fund. The cap itself is
// converted to a CapRule once, not once per fund.
FundRater::FundRater(const FakePerformanceCap& cap, const ScoringWeights& scoreWeights,
                     const ScoringWeights& amplitudeWeights)
    : capEnabled_(cap.enabled), cap_(cap), scoreWeights_(scoreWeights), amplitudeWeights_(amplitudeWeights) {}

MarketFundRecord FundRater::Rate(const MarketFundTexts& texts) const {
    MarketFundRecord record;
    auto& returns = record.returns;
    // returnGiven is set by the presence of any digit, independent of the parsed number. An empty
    // text gives 0 with returnGiven false, while "0.00" gives 0 with returnGiven true.
    for (std::size_t period = 0; period < returns.size(); ++period) {
        returns[period] = NumberOf(texts.returns[period]);
        record.returnGiven[period] =
            texts.returns[period].find_first_of("0123456789") != std::string_view::npos;
    }
    // The cap decides on whole numbers: each return is converted by WholeNumberOfValue and passed
    // to Replaced together with the others. Only the periods it flags take ReplacementValue;
    // unflagged returns keep their full fractional value.
    if (capEnabled_) {
        // A replaced return reads as its replacement box's text would.
        std::array<std::int64_t, 7> whole{};
        for (std::size_t period = 0; period < returns.size(); ++period) {
            whole[period] = WholeNumberOfValue(returns[period]);
        }
        const std::array<bool, 7> replaced = cap_.Replaced(whole);
        for (std::size_t period = 0; period < returns.size(); ++period) {
            if (replaced[period]) {
                returns[period] = cap_.ReplacementValue(period);
            }
        }
    }
    // The texts are views into the answer's document, so the code, date and the unescaped name and
    // company are copied into owned strings. This lets the record outlive the parse.
    record.code = std::string(texts.code);
    record.name = UnescapeText(texts.name);
    record.netValue = NumberOf(texts.netValue);
    record.dayChange = NumberOf(texts.dayChange);
    record.dayChangeGiven = texts.dayChange.find_first_of("0123456789") != std::string_view::npos;
    record.netDate = std::string(texts.netDate);
    record.company = UnescapeText(texts.company);
    record.launchDate = std::string(texts.launchDate);
    // The score uses all seven capped returns, but the momentum ratios take only the first five.
    record.rating = FundScoring::Rate(ReturnsFromNumbers(returns), scoreWeights_, amplitudeWeights_);
    record.ratios = ComputeMomentumRatios(returns[0], returns[1], returns[2], returns[3], returns[4]);
    return record;
}

MarketFundRecord RateMarketFund(const MarketFundTexts& texts, const FakePerformanceCap& cap,
                                const ScoringWeights& scoreWeights, const ScoringWeights& amplitudeWeights) {
    return FundRater(cap, scoreWeights, amplitudeWeights).Rate(texts);
}

void AppendMarketFund(TableRecords& records, const MarketFundRecord& record) {
    records.AppendBlank();
    // AppendBlank adds the row at the end, so Count() - 1 is the new row's index. Every following
    // setter writes into that row.
    const int row = records.Count() - 1;
    records.SetText(FundTable::Code, row, record.code);
    records.SetText(FundTable::Name, row, record.name);
    records.SetNumber(FundTable::NetValue, row, record.netValue);
    records.SetNumber(FundTable::DayChange, row, record.dayChange);
    for (std::size_t period = 0; period < record.returns.size(); ++period) {
        records.SetNumber(kFirstReturnField + static_cast<int>(period), row, record.returns[period]);
    }
    records.SetText(FundTable::NetDate, row, record.netDate);
    // The rating members are widened to double because the table setter takes doubles.
    records.SetNumber(FundTable::Score, row, static_cast<double>(record.rating.score));
    records.SetNumber(FundTable::Amplitude, row, static_cast<double>(record.rating.amplitude));
    records.SetNumber(FundTable::Composite, row, static_cast<double>(record.rating.composite));
    records.SetNumber(FundTable::Grade, row, static_cast<double>(record.rating.grade));
    records.SetNumber(FundTable::BreakMonth, row, record.ratios.month);
    records.SetNumber(FundTable::BreakQuarter, row, record.ratios.quarter);
    records.SetNumber(FundTable::BreakHalfYear, row, record.ratios.halfYear);
    records.SetNumber(FundTable::BreakYear, row, record.ratios.year);
}

// The reserve leaves room for a few escapes; a longer result simply grows. For example, O'Ne\il
// becomes O\'Ne\\il, and a line feed becomes the two characters \n.
std::string EscapeSqlText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (const char c : text) {
        switch (c) {
        case '\0':
            escaped += "\\0";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\x1a':
            escaped += "\\Z";
            break;
        case '\\':
        case '\'':
        case '"':
            escaped += '\\';
            escaped += c;
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

// For code 000001 with recordNumber 3 and a NaN month ratio, the statement starts call
// fund_list_verify('000001',3, followed by the formatted composite, the escaped address in quotes,
// and then NULL in the first ratio place.
std::string FundListVerifyStatement(const MarketFundRecord& record, int recordNumber,
                                    std::string_view clientAddress) {
    std::string statement = "call fund_list_verify('";
    statement += EscapeSqlText(record.code);
    statement += "',";
    statement += FormatNumber(recordNumber);
    statement += ',';
    statement += FormatNumber(record.rating.composite);
    statement += ",'";
    statement += EscapeSqlText(clientAddress);
    statement += "',";
    // Each of the four ratios is followed by a comma, so the last comma separates them from the
    // quoted net date.
    for (const double ratio :
         {record.ratios.month, record.ratios.quarter, record.ratios.halfYear, record.ratios.year}) {
        statement += RatioText(ratio);
        statement += ',';
    }
    statement += '\'';
    statement += EscapeSqlText(record.netDate);
    // The closing parenthesis, semicolon and CR LF end the statement, so statements appended one
    // after another stay on separate lines.
    statement += "'); \r\n";
    return statement;
}

} // namespace fs
