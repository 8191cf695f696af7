#pragma once

#include <span>
#include <string>
#include <string_view>

namespace fs {

// The settings file in the data directory (DataFilePath(kSettingsFileName)).
inline constexpr std::string_view kSettingsFileName = "peizhi.ini";

// Its section naming the base URL of every web service, one key per service.
// The settings save never writes it; the user (or a test, or the demo
// pointing at the local fixture server) does.
inline constexpr std::string_view kServiceAddressSection = "服务地址";

// The keys of that section.
namespace service {
// Tonghuashun fund list by fund type: /data/Net/info/…_jsonp (plain HTTP, as the service is used).
inline constexpr std::string_view kFundList = "基金列表";
// Tonghuashun fund summary: /data/client/myfund/{code}.
inline constexpr std::string_view kFundData = "基金数据";
// Tonghuashun intraday valuation: /?module=api&controller=index&action=chart&info=vm_fd_{hq}.
inline constexpr std::string_view kFundValuation = "基金估值";
// Tonghuashun fund site: /{code}/index.html, /interface/net/flashNew/0_{code},
// /web/fund/stockAndBond/{code}, /{code}/json/jsondwjz.json, and the fund
// page /{code}/ opened in the web browser.
inline constexpr std::string_view kFundSite = "基金网站";
// Eastmoney fund profile script: /pingzhongdata/{code}.js?rt=….
inline constexpr std::string_view kFundProfile = "基金档案";
// TianTian real-time estimate: /js/{code}.js.
inline constexpr std::string_view kRealTimeEstimate = "实时估值";
// Tonghuashun mobile stock diagnosis: /doctor/{stock}/.
inline constexpr std::string_view kStockDiagnosis = "股票诊断";
// Tonghuashun stock data service, analyst ratings: POST /ajax/ratingReport.php.
inline constexpr std::string_view kStockRating = "股票评级";
// Tonghuashun stock page /{stock}/ opened in the web browser.
inline constexpr std::string_view kStockPage = "股票页面";
// A large public web site whose answer's Date header gives the server time.
inline constexpr std::string_view kServerTime = "服务器时间";
// Tonghuashun fund trading site (login, holdings, buy, redeem pages).
inline constexpr std::string_view kTonghuashunTrade = "同花顺交易";
// TianTian fund trading site (login, holdings, buy, redeem pages).
inline constexpr std::string_view kTiantianTrade = "天天交易";
// Finance news portal whose 24-hour news flash page the home page shows: /7x24/?tag=0.
inline constexpr std::string_view kNewsFlash = "新闻快讯";
// Tencent short stock quotes: /q=s_sh600519,s_sz000001 (GBK).
inline constexpr std::string_view kStockQuote = "股票行情";
} // namespace service

struct ServiceAddress {
    std::string_view key;
    std::string_view defaultBaseUrl; // scheme://host[:port], no trailing slash
};

// Every service key with the real public address, in a fixed order.
std::span<const ServiceAddress> AllServiceAddresses();

// The base URL of a service: the value of its key in the "服务地址" section of
// the settings file when present and non-empty, else the public default.
// A value without a scheme gets "http://", trailing slashes are dropped.
// Empty for an unknown key. The file is read on every call, so a change is
// seen at once.
std::string ServiceBaseUrl(std::string_view key);
std::string ServiceBaseUrl(std::string_view key, const std::string& settingsPath);

// Base URL + path and query ("/js/000001.js", "/?module=api&…"); a path
// without a leading "/" gets one. Empty for an unknown key.
std::string ServiceUrl(std::string_view key, std::string_view pathAndQuery);
std::string ServiceUrl(std::string_view key, std::string_view pathAndQuery, const std::string& settingsPath);

} // namespace fs
