/*
 * Builds the notices of list gestures and menus by splicing counts or refused cell texts into
 * fixed messages; all but the stock-holders notice begin with two line breaks.
 */
#include "lists/ListNotices.h"

#include "lists/ListActions.h"

namespace fs {

namespace {

// A refused cell can hold anything; the notice shows its start only.
constexpr int kShownCellCharacters = 20;

// The ellipsis is added only when FirstCharacters returned fewer bytes than the cell holds, that
// is, when part of the text was left off.
std::string ShownCell(std::string_view cellText) {
    std::string shown = FirstCharacters(cellText, kShownCellCharacters);
    if (shown.size() < cellText.size()) {
        shown += "…";
    }
    return shown;
}

} // namespace

std::string RemovedFundsNotice(int count) {
    return "\r\n\r\n在 得分排序或我的查询 页面里，删除了 " + std::to_string(count) + " 个基金信息。";
}

std::string DroppedStockHoldersNotice(int count) {
    return "共有: " + std::to_string(count) + " 只基金含有这些股票，他们已经被删除了。";
}

std::string RefusedFundCodeNotice(std::string_view cellText) {
    return "\r\n\r\n“" + ShownCell(cellText) + "” 不是基金代码（6位数字），没有打开网页。";
}

std::string RefusedStockCodeNotice(std::string_view cellText) {
    return "\r\n\r\n“" + ShownCell(cellText) + "” 不是股票代码，没有打开网页。";
}

std::string TutorialNotFoundNotice(std::string_view address) {
    return "\r\n\r\n找不到教程：" + ShownCell(address);
}

} // namespace fs
