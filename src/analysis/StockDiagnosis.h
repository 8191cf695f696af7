#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fs {

// What the mobile stock site's diagnosis page says about one stock.
struct StockDiagnosis {
    std::string verdict;      // 评价
    std::string score;        // 股票得分: the last two GBK bytes of the score line
    std::string beaten;       // 超越比例, "NN%"
    std::string shortTerm;    // 短期
    std::string middleTerm;   // 中期
    std::string longTerm;     // 长期
    std::string institutions; // 机构控股比例, "NN%"
};

struct DiagnosisPage {
    // The page between the markers "mainscore" and "cutImgone", as sent.
    std::string rawBlock;
    // Only when the block reads as exactly eight lines after its two heading
    // lines; a page of another layout gives none.
    std::optional<StockDiagnosis> diagnosis;
};

// `pageText` is the page as UTF-8 text.
DiagnosisPage ParseDiagnosisPage(std::string_view pageText);

// The diagnosis address of a stock; empty for a code that is not a plain
// stock code.
std::string DiagnosisUrl(std::string_view stockCode);

// Fetches (the page is read as GBK) and parses one stock's diagnosis.
DiagnosisPage FetchDiagnosis(std::string_view stockCode);

} // namespace fs
