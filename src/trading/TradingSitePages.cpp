/*
 * Builds and recognizes the addresses of the trading browsers' pages, and parses element
 * descriptions. Addresses come from ServiceUrl and ServiceBaseUrl with a settings file, which is
 * SettingsFilePath when the caller passes none. IsSitePage compares a reported URL with a site by
 * host (case ignored), effective port and path. FollowUpPageUrl and IsTiantianHoldingsPage are
 * built on it. ParseElementDescription splits a description into name==value tests when "=="
 * occurs anywhere, and otherwise keeps the trimmed text as one selector.
 */
#include "trading/TradingSitePages.h"

#include "platform/ServiceAddresses.h"
#include "platform/SettingsPath.h"
#include "toolkit/TextHelpers.h"

#include <QString>
#include <QUrl>

namespace fs {

namespace {

constexpr std::string_view kAttributeTest = "==";
constexpr std::string_view kBlanks = " \t";

std::string Settings(const std::string& settingsPath) {
    return settingsPath.empty() ? SettingsFilePath() : settingsPath;
}

QUrl ParsedUrl(std::string_view text) {
    // In strict mode QUrl reports malformed input as invalid instead of correcting it, and
    // IsSitePage then answers false.
    return QUrl(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
}

std::string_view PathOf(std::string_view pathAndQuery) {
    // Path constants may carry a query, so only the part before '?' is compared;
    // "/MyAssets/hold?spm=l" gives "/MyAssets/hold".
    return pathAndQuery.substr(0, pathAndQuery.find('?'));
}

int EffectivePort(const QUrl& url) {
    const int defaultPort = url.scheme() == QStringLiteral("https") ? 443 : 80;
    return url.port(defaultPort);
}

} // namespace

std::string StartPageUrl(TradingBrowser browser, const std::string& settingsPath) {
    const std::string settings = Settings(settingsPath);
    switch (browser) {
    case TradingBrowser::Tonghuashun:
        return ServiceUrl(service::kTonghuashunTrade, trading_path::kTonghuashunLogin, settings);
    case TradingBrowser::Tiantian:
        return ServiceUrl(service::kTiantianTrade, trading_path::kTiantianLogin, settings);
    case TradingBrowser::News:
        return ServiceUrl(service::kNewsFlash, trading_path::kNewsFlash, settings);
    }
    // Reached only by a value outside the three enumerators.
    return {};
}

bool IsSitePage(std::string_view url, std::string_view siteBaseUrl, std::string_view path) {
    const QUrl page = ParsedUrl(url);
    const QUrl site = ParsedUrl(siteBaseUrl);
    // A relative or hostless URL such as "about:blank" has an empty host and is never a site page.
    if (!page.isValid() || !site.isValid() || page.host().isEmpty()) {
        return false;
    }
    // The path has to match exactly, so "/pc" is not the landing page "/pc/".
    return page.host().compare(site.host(), Qt::CaseInsensitive) == 0 &&
           EffectivePort(page) == EffectivePort(site) && page.path().toStdString() == PathOf(path);
}

std::string FollowUpPageUrl(TradingBrowser browser, std::string_view url, const std::string& settingsPath) {
    const std::string settings = Settings(settingsPath);
    // The News browser, and a page that is not the landing or assets page, get an empty answer, so
    // the browser stays put.
    if (browser == TradingBrowser::Tonghuashun) {
        const std::string site = ServiceBaseUrl(service::kTonghuashunTrade, settings);
        if (IsSitePage(url, site, trading_path::kTonghuashunLanding)) {
            return ServiceUrl(service::kTonghuashunTrade, trading_path::kTonghuashunAccount, settings);
        }
    } else if (browser == TradingBrowser::Tiantian) {
        const std::string site = ServiceBaseUrl(service::kTiantianTrade, settings);
        if (IsSitePage(url, site, trading_path::kTiantianAssets)) {
            return ServiceUrl(service::kTiantianTrade, trading_path::kTiantianHoldings, settings);
        }
    }
    return {};
}

bool IsTiantianHoldingsPage(std::string_view url, const std::string& settingsPath) {
    return IsSitePage(url, ServiceBaseUrl(service::kTiantianTrade, Settings(settingsPath)),
                      trading_path::kTiantianHoldings);
}

ElementDescription ParseElementDescription(std::string_view description) {
    ElementDescription parsed;
    const std::string_view text = TrimAny(description, kBlanks);
    // Without any "==" the whole trimmed text is taken as a CSS selector, e.g. "i.scancode_icon".
    if (text.find(kAttributeTest) == std::string_view::npos) {
        parsed.selector = std::string(text);
        return parsed;
    }
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = text.find_first_of(kBlanks, from);
        if (to == std::string_view::npos) {
            to = text.size();
        }
        const std::string_view test = text.substr(from, to - from);
        // A word without "==" among attribute tests is skipped, so "type==checkbox foo" gives the
        // single test ("type", "checkbox").
        if (const std::size_t equals = test.find(kAttributeTest); equals != std::string_view::npos) {
            // The split is at the first "==": "a==b==c" gives name "a" and value "b==c", and "==x"
            // gives an empty name.
            parsed.attributes.emplace_back(std::string(test.substr(0, equals)),
                                           std::string(test.substr(equals + kAttributeTest.size())));
        }
        // This skips a whole run of blanks between tests. The text was trimmed, so no empty test
        // is made at the end.
        from = text.find_first_not_of(kBlanks, to);
        if (from == std::string_view::npos) {
            break;
        }
    }
    return parsed;
}

} // namespace fs
