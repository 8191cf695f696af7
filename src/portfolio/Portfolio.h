#pragma once

#include "lists/CodeFile.h"
#include "portfolio/HoldingFormulas.h"

#include <string>
#include <string_view>
#include <vector>

namespace fs {
class FundList;
class TableStore;
} // namespace fs

// The 【我的收益】 list: holdings read from code lines, priced against the
// local fund table, completed from what the user types, and saved back to
// the code file.
namespace fs::portfolio {

struct PortfolioSettings {
    // The purchase fee in percent (the settings page's 买入手续费 box).
    double feePercent = kDefaultFeePercent;
    // 快速填写: a typed market value also gives the profit.
    bool quickFill = false;
};

// The fee of the box's text: its numeric value.
double FeePercentOf(std::string_view feeText);

enum class SaveOutcome {
    Saved,
    NoRows,              // nothing to save
    FirstRowWithoutCode, // the first row has no code
    WriteFailed,
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::NoRows;
    // The code file's new text (also when the write failed); empty when the
    // save was refused.
    std::string text;
};

// The message boxes of the save.
inline constexpr std::string_view kNoRowsMessage = "失败！，因无表项，禁止保存！";
inline constexpr std::string_view kFirstRowWithoutCodeMessage = "失败！，因第0表项，无数据，禁止保存！";
inline constexpr std::string_view kSavedMessage = "保存成功";
inline constexpr std::string_view kSaveFailedMessage = "保存失败";

std::string_view SaveMessage(SaveOutcome outcome);

class Portfolio {
public:
    // Appends one row per holding line of `text` ("\r\n" between lines;
    // code, shares, price, date separated by ","), priced from the store's
    // current table. A line whose code (its first six characters) the table
    // lacks is skipped, but still counted: column 0 is the line's number, so
    // skipped lines leave gaps. A line of three or more fields carries shares
    // and price (both empty, as in "016885,,,", is the fund alone), and with
    // exactly four the purchase date. Gives the number
    // of rows added. One bulk change.
    static int FillFromCodes(FundList& list, std::string_view text, TableStore& store,
                             const PortfolioSettings& settings);

    // Applies a cell the user has just typed: a code fills the fund's name,
    // net value, date and day change; a market value or profit completes
    // the row from them (RecalcFromValue), shares or price from those
    // (RecalcFromShares). Rows whose code is not all digits are left alone.
    static void CommitCell(FundList& list, int row, int column, TableStore& store,
                           const PortfolioSettings& settings);

    // Completes a row from its market value and profit: shares, price and
    // return rate, and with quick fill first the profit itself.
    static void RecalcFromValue(FundList& list, int row, const PortfolioSettings& settings);

    // Completes a row from its shares and price: market value, profit,
    // return rate and yesterday's gain.
    static void RecalcFromShares(FundList& list, int row, const PortfolioSettings& settings);

    // Writes the list into the code file at `path`: code, shares, price and
    // date of every row whose code is all digits, one line each (a fund
    // without any of them as its code alone). Lines of
    // the old file whose fund the table cannot price (and so could never be
    // shown) are kept after them, so a save loses no holding the list did
    // not show. The file is replaced in one step. After a successful save
    // the funds are recorded in the popularity ranking.
    static SaveResult Save(const FundList& list, TableStore& store, const std::string& path = CodeFilePath());
};

} // namespace fs::portfolio
