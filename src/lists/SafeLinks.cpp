/*
 * Builds the browser addresses of the lists. Every builder first trims a code and checks it with
 * IsPlainFundCode or IsPlainStockCode, then percent-encodes it and hands the path to ServiceUrl,
 * which reads the service addresses from the settings file. A refused code gives the empty text.
 * The overloads without a settings path read the default one on each call. TutorialUrl accepts web
 * addresses with a host, or relative paths to resources that exist.
 */
#include "lists/SafeLinks.h"

#include "platform/DataDirectory.h"
#include "platform/ServiceAddresses.h"
#include "platform/SettingsPath.h"
#include "toolkit/TextHelpers.h"

#include <QString>
#include <QUrl>

#include <algorithm>

namespace fs {

namespace {

// A fund code has exactly 6 characters; a stock code has 1 to 8.
constexpr std::size_t kFundCodeLength = 6;
constexpr std::size_t kLongestStockCode = 8;

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAsciiLetterOrDigit(char c) {
    return IsAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The unreserved characters of URI syntax, which never need percent-encoding.
bool IsUnreserved(char c) {
    return IsAsciiLetterOrDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

std::string SettingsPath() {
    return SettingsFilePath();
}

// A checked code in the path "/" + code + "/" of a service.
std::string CodePageUrl(std::string_view service, std::string_view code, bool (*isPlain)(std::string_view),
                        const std::string& settingsPath) {
    // Trimming comes before the check, so " 000001\t" passes as "000001".
    const std::string_view trimmed = TrimmedCode(code);
    if (!isPlain(trimmed)) {
        return {};
    }
    // A code that passed the check is only letters and digits, so encoding leaves it as it is; the
    // code goes in as a path segment between slashes.
    return ServiceUrl(service, "/" + PercentEncoded(trimmed) + "/", settingsPath);
}

std::string_view TradingService(TradingSite site) {
    return site == TradingSite::TianTian ? service::kTiantianTrade : service::kTonghuashunTrade;
}

} // namespace

bool IsPlainFundCode(std::string_view text) {
    return text.size() == kFundCodeLength && std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

bool IsPlainStockCode(std::string_view text) {
    return !text.empty() && text.size() <= kLongestStockCode &&
           std::all_of(text.begin(), text.end(), IsAsciiLetterOrDigit);
}

std::string PercentEncoded(std::string_view text) {
    // Each byte is encoded as two hex digits, high nibble first: a blank (0x20) becomes "%20".
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        if (IsUnreserved(c)) {
            encoded.push_back(c);
        } else {
            // The byte is read unsigned so that bytes from 0x80 up index the table and do not go
            // negative: 0xE4 becomes "%E4".
            const auto byte = static_cast<unsigned char>(c);
            encoded.push_back('%');
            encoded.push_back(kHex[byte >> 4]);
            encoded.push_back(kHex[byte & 0x0F]);
        }
    }
    return encoded;
}

std::string_view TrimmedCode(std::string_view text) {
    return TrimAny(text, " \t");
}

std::string FundPageUrl(std::string_view code, const std::string& settingsPath) {
    return CodePageUrl(service::kFundSite, code, IsPlainFundCode, settingsPath);
}

std::string StockPageUrl(std::string_view code, const std::string& settingsPath) {
    return CodePageUrl(service::kStockPage, code, IsPlainStockCode, settingsPath);
}

std::string BuyPageUrl(TradingSite site, std::string_view code, const std::string& settingsPath) {
    const std::string_view trimmed = TrimmedCode(code);
    if (!IsPlainFundCode(trimmed)) {
        return {};
    }
    // The two trading sites place the fund code in different query parameters.
    const std::string path = site == TradingSite::TianTian ? "/FundtradePage/default2.aspx?fc="
                                                           : "/account/buy/buy.html?fundCode=";
    return ServiceUrl(TradingService(site), path + PercentEncoded(trimmed), settingsPath);
}

std::string SellPageUrl(TradingSite site, std::string_view code, std::string_view accountId,
                        const std::string& settingsPath) {
    const std::string_view trimmed = TrimmedCode(code);
    if (!IsPlainFundCode(trimmed)) {
        return {};
    }
    std::string path;
    if (site == TradingSite::TianTian) {
        path = "/FundtradePage/redemption?fc=" + PercentEncoded(trimmed);
    } else {
        // Only this site also carries the account id; an empty id encodes to nothing, so the
        // parameter stays empty.
        path = "/pc/index/redeem.html?fundCode=" + PercentEncoded(trimmed) +
               "&transActionAccountId=" + PercentEncoded(accountId);
    }
    return ServiceUrl(TradingService(site), path, settingsPath);
}

std::string TutorialUrl(std::string_view address) {
    // Blanks around the address are dropped before anything is checked, so an address of blanks
    // alone is refused.
    const QString text = QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())).trimmed();
    if (text.isEmpty()) {
        return {};
    }
    const bool web = text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
                     text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
    if (web) {
        // In strict mode a malformed address is invalid, and one without a host is refused as
        // well.
        const QUrl url(text, QUrl::StrictMode);
        return url.isValid() && !url.host().isEmpty() ? url.toString(QUrl::FullyEncoded).toStdString()
                                                      : std::string();
    }
    // A shipped document: a plain relative path that stays inside the
    // resource folders.
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    const QString path = text.left(hash < 0 ? text.size() : hash);
    const QString fragment = hash < 0 ? QString() : text.mid(hash + 1);
    // An absolute path, one with ':' (a drive or a scheme), one with a backslash, or one with a
    // ".." segment such as "docs/../x" is refused, so the path stays inside the resource folders.
    const bool plainPath = !path.isEmpty() && !path.startsWith(QLatin1Char('/')) &&
                           !path.contains(QLatin1Char(':')) && !path.contains(QLatin1Char('\\')) &&
                           !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
    if (!plainPath) {
        return {};
    }
    // ResourcePath gives the empty text when no resource folder holds the document.
    const std::string found = ResourcePath(path.toStdString());
    if (found.empty()) {
        return {};
    }
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(found));
    if (!fragment.isEmpty()) {
        // The fragment is set only when there is one, so "docs/usage.html" gets no trailing '#'.
        url.setFragment(fragment);
    }
    return url.toString(QUrl::FullyEncoded).toStdString();
}

// These overloads take the settings file path afresh on each call.
std::string FundPageUrl(std::string_view code) {
    return FundPageUrl(code, SettingsPath());
}

std::string StockPageUrl(std::string_view code) {
    return StockPageUrl(code, SettingsPath());
}

std::string BuyPageUrl(TradingSite site, std::string_view code) {
    return BuyPageUrl(site, code, SettingsPath());
}

std::string SellPageUrl(TradingSite site, std::string_view code, std::string_view accountId) {
    return SellPageUrl(site, code, accountId, SettingsPath());
}

} // namespace fs
