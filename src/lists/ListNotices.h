#pragma once

#include <string>
#include <string_view>

namespace fs {

// The notices of the list gestures and menus.

inline constexpr std::string_view kEmptySelectionNotice = "\r\n\r\n空列表，或未选中表项，逗我玩呢？";
inline constexpr std::string_view kHoldingsLimitNotice = "持仓查询，最多不能超过50个基金、500个股票。";

// Until the fund-holdings view is in place, its items say so.
inline constexpr std::string_view kHoldingsNotReadyNotice = "\r\n\r\n基金持仓查询暂未开放，敬请期待。";
inline constexpr std::string_view kStockHoldersNotReadyNotice =
    "\r\n\r\n去除含该股基金需要基金持仓列表，暂未开放。";

// After rows of the ranking or my-query list were removed by code.
std::string RemovedFundsNotice(int count);

// After the funds holding a stock were removed.
std::string DroppedStockHoldersNotice(int count);

// A cell text that is not a plain fund or stock code opens no page.
std::string RefusedFundCodeNotice(std::string_view cellText);
std::string RefusedStockCodeNotice(std::string_view cellText);

// A tutorial address that names neither a web page nor a shipped document.
std::string TutorialNotFoundNotice(std::string_view address);

} // namespace fs
