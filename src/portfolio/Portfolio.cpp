/*
 * Builds and saves the 【我的收益】 list. FillFromCodes turns code lines into rows, priced from one
 * FundQuotes read of the table. CommitCell reacts to a typed cell by choosing RecalcFromValue or
 * RecalcFromShares, which fill in the other columns through HoldingFormulas. Save writes the rows
 * back as code lines. It then appends the old file's lines that the table cannot price, and on
 * success passes the codes to RecordPopularity.
 */
#include "portfolio/Portfolio.h"

#include "lists/CodeLines.h"
#include "lists/FundList.h"
#include "lists/RecordPopularity.h"
#include "portfolio/FundQuotes.h"
#include "portfolio/PortfolioColumns.h"
#include "toolkit/NumberText.h"
#include "toolkit/TextHelpers.h"

#include <unordered_set>

namespace fs::portfolio {

namespace {

// Splits on every comma and keeps empty fields: "016885,,," gives four fields, the last three
// empty, and a line without a comma gives the whole line as one field.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(
            line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

double Number(const FundList& list, int row, int column) {
    return NumberOf(list.cell(row, column));
}

void WriteQuote(FundList& list, int row, const FundQuote& quote) {
    list.setCell(row, kNameColumn, quote.name);
    list.setCell(row, kNetValueColumn, quote.netValue);
    list.setCell(row, kNetDateColumn, quote.netDate);
    list.setCell(row, kDayChangeColumn, quote.dayChange);
}

// Yesterday's gain needs the day change; a row without one keeps its cell.
void WriteYesterdayGain(FundList& list, int row, double shares) {
    if (list.cell(row, kDayChangeColumn).empty()) {
        return;
    }
    list.setCell(row, kYesterdayGainColumn,
                 FigureText(YesterdayGain(Number(list, row, kDayChangeColumn),
                                          Number(list, row, kNetValueColumn), shares),
                            2));
}

bool HasDigitsOnlyCode(const FundList& list, int row) {
    return IsAllDigits(list.cell(row, kCodeColumn));
}

bool BothFilled(const FundList& list, int row, int first, int second) {
    return !list.cell(row, first).empty() && !list.cell(row, second).empty();
}

// Code, shares, price and date joined by ","; a fund without shares, price
// or date is saved as its code alone, as the user would type it.
std::string HoldingLine(const FundList& list, int row) {
    std::string line(list.cell(row, kCodeColumn));
    const std::string_view shares = list.cell(row, kSharesColumn);
    const std::string_view price = list.cell(row, kPriceColumn);
    const std::string_view date = list.cell(row, kPurchaseDateColumn);
    if (shares.empty() && price.empty() && date.empty()) {
        return line;
    }
    // Empty fields keep their place, so a row with shares and price but no date saves as
    // "code,shares,price,". That line reads back as four fields, with an empty date.
    line.append(",").append(shares).append(",").append(price).append(",").append(date);
    return line;
}

} // namespace

double FeePercentOf(std::string_view feeText) {
    return NumberOf(feeText);
}

std::string_view SaveMessage(SaveOutcome outcome) {
    switch (outcome) {
    case SaveOutcome::Saved:
        return kSavedMessage;
    case SaveOutcome::NoRows:
        return kNoRowsMessage;
    case SaveOutcome::FirstRowWithoutCode:
        return kFirstRowWithoutCodeMessage;
    case SaveOutcome::WriteFailed:
        return kSaveFailedMessage;
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer.
    return kSaveFailedMessage;
}

int Portfolio::FillFromCodes(FundList& list, std::string_view text, TableStore& store,
                             const PortfolioSettings& settings) {
    const std::vector<std::string_view> lines = CodeLines(text);
    if (lines.empty()) {
        return 0;
    }
    // The table is read once into a map rather than searched once per line.
    const FundQuotes quotes(store);
    BulkChange bulk(list);
    int added = 0;
    int lineNumber = 0;
    for (const std::string_view line : lines) {
        ++lineNumber;
        const std::string code = CodeOfLine(line);
        const std::optional<FundQuote> quote = quotes.Find(code);
        if (!quote) {
            continue;
        }
        const int row = list.insertRow();
        ++added;
        list.setCell(row, kNumberColumn, FormatNumber(lineNumber));
        list.setCell(row, kCodeColumn, code);
        WriteQuote(list, row, *quote);
        const std::vector<std::string_view> fields = Fields(line);
        // With fewer than three fields the row shows the fund alone, with no shares or price.
        if (fields.size() < 3) {
            continue;
        }
        list.setCell(row, kSharesColumn, std::string(fields[1]));
        list.setCell(row, kPriceColumn, std::string(fields[2]));
        if (fields.size() == 4) {
            list.setCell(row, kPurchaseDateColumn, std::string(fields[3]));
        }
        // "016885,,," (as earlier versions saved a fund alone) holds no
        // holding: a market value and profit of 0 would claim one.
        if (BothFilled(list, row, kSharesColumn, kPriceColumn)) {
            RecalcFromShares(list, row, settings);
        }
    }
    return added;
}

void Portfolio::CommitCell(FundList& list, int row, int column, TableStore& store,
                           const PortfolioSettings& settings) {
    // Out-of-range rows and rows whose code is not all digits are ignored, whatever column was
    // typed.
    if (row < 0 || row >= list.rowCount() || !HasDigitsOnlyCode(list, row)) {
        return;
    }
    switch (column) {
    case kCodeColumn:
        // FindFundQuote searches this one code without reading the whole table, and leaves the
        // first record current.
        if (const std::optional<FundQuote> quote = FindFundQuote(store, list.cell(row, kCodeColumn))) {
            WriteQuote(list, row, *quote);
        } else {
            // The name and net value of the fund typed before would now
            // stand beside another code.
            WriteQuote(list, row, FundQuote{});
        }
        // A holding typed before the code is priced at the new fund.
        if (BothFilled(list, row, kSharesColumn, kPriceColumn)) {
            RecalcFromShares(list, row, settings);
        }
        break;
    case kMarketValueColumn:
    case kProfitColumn:
        // With quick fill the profit is worked out, so the value alone will do.
        if (BothFilled(list, row, kMarketValueColumn, kProfitColumn) ||
            (settings.quickFill && !list.cell(row, kMarketValueColumn).empty())) {
            // If quick fill finds nothing (a value below 10), the profit cell's own number is used
            // as typed.
            RecalcFromValue(list, row, settings);
        }
        break;
    case kSharesColumn:
    case kPriceColumn:
        if (BothFilled(list, row, kSharesColumn, kPriceColumn)) {
            RecalcFromShares(list, row, settings);
        }
        break;
    default:
        break;
    }
}

// Example with quick fill: 10523.45 typed gives a profit of 523.45. At a net value of 1.5 the
// shares are 7015.633, and the price is worked out to 7 places because those shares have 4 whole
// digits.
void Portfolio::RecalcFromValue(FundList& list, int row, const PortfolioSettings& settings) {
    const double marketValue = Number(list, row, kMarketValueColumn);
    double profit = Number(list, row, kProfitColumn);
    if (settings.quickFill) {
        if (const std::optional<double> guessed = QuickFillProfit(list.cell(row, kMarketValueColumn))) {
            profit = *guessed;
            // The profit cell is overwritten only when quick fill gives an answer, so the cell
            // shows the profit that was used.
            list.setCell(row, kProfitColumn, FormatNumber(profit));
        }
    }
    const ValueBreakdown breakdown =
        BreakDownValue(marketValue, profit, Number(list, row, kNetValueColumn), settings.feePercent);
    // FormatNumber is used, not FigureText: BreakDownValue has already rounded each figure to its
    // own places (3 for shares, PricePlaces for price, 2 for return rate).
    list.setCell(row, kSharesColumn, FormatNumber(breakdown.shares));
    list.setCell(row, kPriceColumn, FormatNumber(breakdown.price));
    list.setCell(row, kReturnRateColumn, FormatNumber(breakdown.returnRate));
    // Yesterday's gain uses the rounded shares just written, so it matches what a reload from
    // shares would give.
    WriteYesterdayGain(list, row, breakdown.shares);
}

// Example: 1000 shares at a price of 1.2, net value 1.5 and fee 0.15. The market value is 1500 and
// the cost is 1200 ÷ 0.9985 = 1201.80. That gives a profit of "298.2" and a return rate of
// "24.81".
void Portfolio::RecalcFromShares(FundList& list, int row, const PortfolioSettings& settings) {
    const double shares = Number(list, row, kSharesColumn);
    const HoldingFigures figures = FiguresFromShares(shares, Number(list, row, kPriceColumn),
                                                     Number(list, row, kNetValueColumn), settings.feePercent);
    list.setCell(row, kMarketValueColumn, FigureText(figures.marketValue, 2));
    list.setCell(row, kProfitColumn, FigureText(figures.profit, 2));
    list.setCell(row, kReturnRateColumn, FigureText(figures.returnRate, 2));
    WriteYesterdayGain(list, row, shares);
}

SaveResult Portfolio::Save(const FundList& list, TableStore& store, const std::string& path) {
    SaveResult result;
    // The checks run in this order, and a refused save writes nothing and returns empty text.
    if (list.rowCount() == 0) {
        result.outcome = SaveOutcome::NoRows;
        return result;
    }
    // Only row 0 is checked: an empty first code refuses the save even when later rows hold codes.
    if (list.cell(0, kCodeColumn).empty()) {
        result.outcome = SaveOutcome::FirstRowWithoutCode;
        return result;
    }
    std::unordered_set<std::string> saved;
    for (int row = 0; row < list.rowCount(); ++row) {
        // Rows whose code is not all digits are neither written nor added to `saved`.
        if (!HasDigitsOnlyCode(list, row)) {
            continue;
        }
        const std::string_view code = list.cell(row, kCodeColumn);
        // Rows with the same code are each written. The set only keeps their code out of the
        // old-file lines below.
        saved.emplace(code);
        result.text.append(HoldingLine(list, row)).append(kLineBreak);
    }
    const std::string oldText = ReadCodeFile(path);
    if (!oldText.empty()) {
        // The table is read only when there is old text to filter.
        const FundQuotes quotes(store);
        for (const std::string_view line : CodeLines(oldText)) {
            const std::string code = CodeOfLine(line);
            // An old line is kept only if its code is non-empty, not written from the list, and
            // unknown to the table. A line the table can price but the list no longer holds is
            // dropped, since the list would have shown it.
            if (code.empty() || saved.contains(code) || quotes.Find(code)) {
                continue;
            }
            // Kept lines are appended as they stood in the old file, after the list's lines.
            result.text.append(line).append(kLineBreak);
        }
    }
    // On failure the composed text is still returned in result.text.
    if (!WriteCodeFile(result.text, path)) {
        result.outcome = SaveOutcome::WriteFailed;
        return result;
    }
    result.outcome = SaveOutcome::Saved;
    std::vector<std::string> codes;
    codes.reserve(static_cast<std::size_t>(list.rowCount()));
    // Every row's code goes to the ranking, including codes that were not saved, empty ones and
    // repeats.
    for (int row = 0; row < list.rowCount(); ++row) {
        codes.emplace_back(list.cell(row, kCodeColumn));
    }
    RecordPopularity(codes);
    return result;
}

} // namespace fs::portfolio
