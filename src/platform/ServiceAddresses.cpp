/*
 * Maps each service key to a base URL, taking an override from the settings file when it is a
 * usable web address and the built-in default otherwise. ServiceUrl builds on ServiceBaseUrl,
 * which looks the key up in a fixed table, reads and normalizes the override, and falls back when
 * it is empty or unusable. The one-argument overloads only supply the settings file path.
 */
#include "platform/ServiceAddresses.h"

#include "platform/IniFile.h"
#include "platform/SettingsPath.h"

#include <algorithm>
#include <array>

namespace fs {

namespace {

// The only keys ServiceBaseUrl accepts; a key absent here yields an empty URL even if the settings
// file names it.
constexpr std::array kServiceAddresses{
    ServiceAddress{service::kFundList, "http://fund.10jqka.com.cn"},
    ServiceAddress{service::kFundData, "https://fund.10jqka.com.cn"},
    ServiceAddress{service::kFundValuation, "https://gz-fund.10jqka.com.cn"},
    ServiceAddress{service::kFundSite, "https://fund.10jqka.com.cn"},
    ServiceAddress{service::kFundProfile, "https://fund.eastmoney.com"},
    ServiceAddress{service::kRealTimeEstimate, "https://fundgz.1234567.com.cn"},
    ServiceAddress{service::kStockDiagnosis, "https://m.10jqka.com.cn"},
    ServiceAddress{service::kStockRating, "https://basic.10jqka.com.cn"},
    ServiceAddress{service::kStockPage, "https://stockpage.10jqka.com.cn"},
    ServiceAddress{service::kServerTime, "https://www.baidu.com"},
    ServiceAddress{service::kTonghuashunTrade, "https://trade.5ifund.com"},
    ServiceAddress{service::kTiantianTrade, "https://trade.1234567.com.cn"},
    ServiceAddress{service::kNewsFlash, "https://finance.sina.com.cn"},
    ServiceAddress{service::kStockQuote, "https://qt.gtimg.cn"},
};

// Linear search over the small fixed table; nullptr for an unknown key.
const ServiceAddress* FindService(std::string_view key) {
    const auto found = std::find_if(kServiceAddresses.begin(), kServiceAddresses.end(),
                                    [key](const ServiceAddress& address) { return address.key == key; });
    return found == kServiceAddresses.end() ? nullptr : &*found;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
               return p == ((t >= 'A' && t <= 'Z') ? static_cast<char>(t - 'A' + 'a') : t);
           });
}

// The configured text as scheme://host[:port][/prefix] without a trailing
// slash; empty when it cannot be a web address (then the default holds).
std::string NormalizedBaseUrl(std::string configured) {
    if (configured.find("://") == std::string::npos) {
        configured.insert(0, "http://");
    }
    const bool webScheme =
        StartsWithIgnoringCase(configured, "http://") || StartsWithIgnoringCase(configured, "https://");
    // A value with any space or control character, such as one with an inner blank, is rejected
    // whole rather than trimmed.
    const bool hasControlOrBlank = std::any_of(configured.begin(), configured.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
    });
    if (!webScheme || hasControlOrBlank) {
        return {};
    }
    const std::size_t hostStart = configured.find("://") + 3;
    while (configured.size() > hostStart && configured.back() == '/') {
        configured.pop_back();
    }
    if (configured.size() == hostStart || configured[hostStart] == '/') {
        return {};
    }
    return configured;
}

} // namespace

std::span<const ServiceAddress> AllServiceAddresses() {
    return kServiceAddresses;
}

std::string ServiceBaseUrl(std::string_view key, const std::string& settingsPath) {
    const ServiceAddress* service = FindService(key);
    if (service == nullptr) {
        return {};
    }
    // An empty or unusable configured value normalizes to empty, so the default is returned.
    std::string configured = NormalizedBaseUrl(IniFile::ReadValue(settingsPath, kServiceAddressSection, key));
    return configured.empty() ? std::string(service->defaultBaseUrl) : configured;
}

std::string ServiceBaseUrl(std::string_view key) {
    return ServiceBaseUrl(key, SettingsFilePath());
}

std::string ServiceUrl(std::string_view key, std::string_view pathAndQuery, const std::string& settingsPath) {
    std::string url = ServiceBaseUrl(key, settingsPath);
    if (url.empty()) {
        return {};
    }
    // An empty pathAndQuery also gets a slash, giving the base URL followed by "/".
    if (!pathAndQuery.starts_with('/')) {
        url += '/';
    }
    url += pathAndQuery;
    return url;
}

std::string ServiceUrl(std::string_view key, std::string_view pathAndQuery) {
    return ServiceUrl(key, pathAndQuery, SettingsFilePath());
}

} // namespace fs
