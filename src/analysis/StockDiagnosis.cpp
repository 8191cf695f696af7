/*
 * Builds a stock's diagnosis address, fetches the page and cuts out the block between two markers.
 * The block is turned into plain-text lines, and the fields are picked by fixed line positions.
 * The raw block is kept even when the layout does not match, so a caller can still use it.
 */
#include "analysis/StockDiagnosis.h"

#include "lists/SafeLinks.h"
#include "platform/ServiceAddresses.h"
#include "toolkit/Encoding.h"
#include "toolkit/HtmlText.h"
#include "toolkit/HttpClient.h"
#include "toolkit/TextHelpers.h"
#include "toolkit/TextPieces.h"

#include <algorithm>
#include <vector>

namespace fs {

namespace {

constexpr std::size_t kHeadingLines = 2;
constexpr std::size_t kDiagnosisLines = 8;

// The last `width` GBK bytes of a text, never half a character.
std::string LastGbkBytes(std::string_view text, std::int64_t width) {
    const std::int64_t total = GbkWidth(text);
    // A text no wider than `width` is returned whole.
    return total <= width ? std::string(text) : DropFirstChars(text, total - width);
}

} // namespace

DiagnosisPage ParseDiagnosisPage(std::string_view pageText) {
    DiagnosisPage page;
    page.rawBlock = TextBetween(pageText, "mainscore", "cutImgone");
    // The first two lines are headings. min() keeps the erase inside the vector when the block has
    // fewer lines.
    std::vector<std::string> lines = SplitPieces(HtmlToPlainText(page.rawBlock), "\r\n");
    lines.erase(lines.begin(),
                lines.begin() + static_cast<std::ptrdiff_t>(std::min(kHeadingLines, lines.size())));
    // Any other count means another layout, and only the raw block is returned.
    if (lines.size() != kDiagnosisLines) {
        return page;
    }
    StockDiagnosis diagnosis;
    diagnosis.verdict = lines[0];
    diagnosis.score = LastGbkBytes(lines[1], 2);
    // The text between "了" and "%" loses its "%" to the cut, so it is added back.
    diagnosis.beaten = TextBetween(lines[3], "了", "%") + "%";
    diagnosis.shortTerm = lines[4];
    diagnosis.middleTerm = lines[5];
    diagnosis.longTerm = lines[6];
    diagnosis.institutions = TextBetween(lines[6], "A股", "%") + "%";
    page.diagnosis = std::move(diagnosis);
    return page;
}

std::string DiagnosisUrl(std::string_view stockCode) {
    const std::string_view code = TrimmedCode(stockCode);
    if (!IsPlainStockCode(code)) {
        return {};
    }
    return ServiceUrl(service::kStockDiagnosis, "/doctor/" + PercentEncoded(code) + "/");
}

DiagnosisPage FetchDiagnosis(std::string_view stockCode) {
    const std::string url = DiagnosisUrl(stockCode);
    if (url.empty()) {
        // An unusable code gives an empty page, with no block and no diagnosis, and makes no
        // request.
        return {};
    }
    return ParseDiagnosisPage(HttpClient::FetchLocalText(url));
}

} // namespace fs
