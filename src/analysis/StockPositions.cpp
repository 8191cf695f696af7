/*
 * Builds a fund's holdings address, fetches the answer as raw bytes, decodes it to text and parses
 * it as JSON. Each entry of "data.stock" is then read field by field into a StockPosition.
 */
#include "analysis/StockPositions.h"

#include "lists/SafeLinks.h"
#include "platform/ServiceAddresses.h"
#include "toolkit/Encoding.h"
#include "toolkit/HttpClient.h"
#include "toolkit/JsonDocument.h"
#include "toolkit/TextHelpers.h"

namespace fs {

std::vector<StockPosition> ParseStockPositions(std::string_view answerBytes) {
    JsonDocument document;
    // The site sends ASCII with \u escapes, but copies of it send the names
    // in GBK: a body that is not UTF-8 is read as GBK.
    if (!document.Parse(UnescapeText(DecodeTextFile(answerBytes)))) {
        return {};
    }
    const int count = document.CountAt("data.stock");
    std::vector<StockPosition> positions;
    positions.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        // Each entry's fields are addressed by a path prefix such as "data.stock[0].".
        const std::string entry = "data.stock[" + std::to_string(k) + "].";
        // The six texts are given in StockPosition's field order; none is converted to a number.
        positions.push_back({document.TextAt(entry + "zcCode"), document.TextAt(entry + "zcName"),
                             document.TextAt(entry + "hold"), document.TextAt(entry + "price"),
                             document.TextAt(entry + "totalPrice"), document.TextAt(entry + "ccRate")});
    }
    return positions;
}

std::string StockPositionsUrl(std::string_view fundCode) {
    const std::string_view code = TrimmedCode(fundCode);
    if (!IsPlainFundCode(code)) {
        return {};
    }
    return ServiceUrl(service::kFundSite, "/web/fund/stockAndBond/" + PercentEncoded(code));
}

std::vector<StockPosition> FetchStockPositions(std::string_view fundCode) {
    const std::string url = StockPositionsUrl(fundCode);
    if (url.empty()) {
        // An unusable fund code gives no positions and makes no request.
        return {};
    }
    // Fetch returns undecoded bytes, since the encoding is worked out in ParseStockPositions.
    return ParseStockPositions(HttpClient::Fetch(url));
}

} // namespace fs
