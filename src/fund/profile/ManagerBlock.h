#pragma once

#include <string>
#include <vector>

// The figures of the manager block of a fund page, found by their labels in
// the block's text whatever its line breaks: a résumé broken in two moves
// every later line, but no label. Where a label is not found, the line the
// block has always carried it on is read instead.
namespace fs {

struct ManagerFigures {
    std::string assets;      // 任职规模: after "现任基金资产规模：", before "亿"
    std::string funds;       // 任职基数: after "现任基金数量：", before "只"
    std::string yearReturn;  // 从业年报: the number after "任职年化回报" (else line 6)
    std::string maxReturn;   // 最大收益: after "任职期间最大回报"/"…最大收益" (else line 9)
    std::string maxDrawdown; // 最大回撤: after "任职期间最大回撤" (else line 12)
};

ManagerFigures ReadManagerFigures(const std::vector<std::string>& lines);

// The number that follows a label in the text: blanks, colons and line
// breaks after the label skipped, then an optional sign, digits and a
// decimal point, as written. Empty when the label is missing or no number
// follows it.
std::string NumberAfterLabel(std::string_view text, std::string_view label);

} // namespace fs
