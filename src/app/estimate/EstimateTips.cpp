/*
 * Maps each list object to the column holding its estimates, the column holding fund codes, and
 * one text per code. A tooltip is found through the code shown in the hovered row, not through the
 * row index.
 */
#include "estimate/EstimateTips.h"

#include "lists/FundList.h"

namespace fs::gui {

EstimateTips& EstimateTips::Instance() {
    static EstimateTips instance;
    return instance;
}

void EstimateTips::setColumns(const FundList& list, int estimateColumn, int codeColumn) {
    ListTips& tips = lists_[&list];
    tips.estimateColumn = estimateColumn;
    tips.codeColumn = codeColumn;
}

void EstimateTips::setTips(const FundList& list, std::map<std::string, QString> tips) {
    // This creates the list's entry if it is missing. Its estimateColumn stays -1 until setColumns
    // is called, so no cell matches before then.
    lists_[&list].tips = std::move(tips);
}

QString EstimateTips::tip(const FundList& list, int row, int column) const {
    const auto found = lists_.find(&list);
    // A list that was never registered, any other column, or a blank estimate cell all answer
    // empty.
    if (found == lists_.end() || column != found->second.estimateColumn || list.cell(row, column).empty()) {
        return {};
    }
    const auto text = found->second.tips.find(std::string(list.cell(row, found->second.codeColumn)));
    return text == found->second.tips.end() ? QString() : text->second;
}

} // namespace fs::gui
