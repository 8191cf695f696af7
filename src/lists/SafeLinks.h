#pragma once

#include <string>
#include <string_view>

namespace fs {

// The web pages the lists open in the user's browser. Every address is built
// from a code read out of a list cell, and list cells are filled from
// downloaded answers and from what the user typed, so a code is checked
// before it goes into an address: only a plain code passes, and it is
// percent-encoded on top. No cell text can therefore change the host, the
// path or add query parameters of the page that opens.
//
// Each builder gives the empty text when the code is refused.

// Exactly six ASCII digits, as every fund code is.
bool IsPlainFundCode(std::string_view text);

// One to eight ASCII letters or digits: Shanghai and Shenzhen shares have six
// digits, Hong Kong shares five, US tickers letters.
bool IsPlainStockCode(std::string_view text);

// Every byte outside the unreserved set (letters, digits, "-._~") as %XX.
std::string PercentEncoded(std::string_view text);

// Blanks and tabs around a cell text, as typed codes often carry them.
std::string_view TrimmedCode(std::string_view text);

enum class TradingSite { TianTian, Tonghuashun };

// The fund information page "/" + code + "/".
std::string FundPageUrl(std::string_view code);
// The stock page "/" + code + "/".
std::string StockPageUrl(std::string_view code);
// The buy page of a fund on a trading site.
std::string BuyPageUrl(TradingSite site, std::string_view code);
// The redeem page of a fund on a trading site. The Tonghuashun page also
// names the trading account the fund is held in; an empty account id is
// passed on empty, any other text percent-encoded.
std::string SellPageUrl(TradingSite site, std::string_view code, std::string_view accountId);

// The same, with the service addresses read from the given settings file.
std::string FundPageUrl(std::string_view code, const std::string& settingsPath);
std::string StockPageUrl(std::string_view code, const std::string& settingsPath);
std::string BuyPageUrl(TradingSite site, std::string_view code, const std::string& settingsPath);
std::string SellPageUrl(TradingSite site, std::string_view code, std::string_view accountId,
                        const std::string& settingsPath);

// A tutorial address of the usage page: a web page (http or https) as it
// is, or a document shipped with the program ("docs/usage.html#scores"),
// found where the program's resources are and given as a file address with
// its fragment. Empty for anything else and for a document that is missing.
std::string TutorialUrl(std::string_view address);

} // namespace fs
