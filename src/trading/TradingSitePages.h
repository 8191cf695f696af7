#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The pages of the two trading sites and of the news portal the embedded
// browsers show, and how one page leads to the next. Sites are named by
// their service keys; only paths are fixed here.
namespace fs {

namespace trading_path {
inline constexpr std::string_view kTonghuashunLogin = "/login/loginInit.action";
// Where the login form lands; the account page is the one worth showing.
inline constexpr std::string_view kTonghuashunLanding = "/pc/";
inline constexpr std::string_view kTonghuashunAccount = "/account/index/";
inline constexpr std::string_view kTiantianLogin = "/login";
inline constexpr std::string_view kTiantianAssets = "/MyAssets/default";
inline constexpr std::string_view kTiantianHoldings = "/MyAssets/hold?spm=l";
inline constexpr std::string_view kNewsFlash = "/7x24/?tag=0";
} // namespace trading_path

enum class TradingBrowser { Tonghuashun, Tiantian, News };

// The start page of a browser, with the service addresses of the given
// settings file (the data directory's when empty).
std::string StartPageUrl(TradingBrowser browser, const std::string& settingsPath = {});

// Whether `url` is the page `path` of the site at `siteBaseUrl`: same host
// and port (the scheme may differ, as sites move between http and https)
// and the same path; the query is not compared.
bool IsSitePage(std::string_view url, std::string_view siteBaseUrl, std::string_view path);

// The page a browser moves on to when it reports `url`: the Tonghuashun
// landing page leads to the account page, the TianTian assets page to the
// holdings page. Empty when the browser stays where it is.
std::string FollowUpPageUrl(TradingBrowser browser, std::string_view url,
                            const std::string& settingsPath = {});

// Whether the TianTian browser shows the holdings page.
bool IsTiantianHoldingsPage(std::string_view url, const std::string& settingsPath = {});

// An element description as the pages' rules give them: either attribute
// tests separated by blanks ("type==checkbox name==soundswitch") or a CSS
// selector ("i.scancode_icon").
struct ElementDescription {
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string selector; // empty when attributes are given
};

ElementDescription ParseElementDescription(std::string_view description);

} // namespace fs
