/*
 * Supplies the fund adder that the list controllers pass to list operations, and refills the
 * my-query list from the batch box.
 */
#include "lists/MyQueryFill.h"

#include "shell/AppContext.h"
#include "lists/CodeBox.h"
#include "ranking/RankingController.h"

#include "lists/MyQuery.h"

#include <QPlainTextEdit>
#include <QTabWidget>

namespace fs::gui {

namespace {

constexpr int kMyQueryPage = 12;

} // namespace

AddFundsAtTop FundTableAdder() {
    return [](FundList& list, const std::vector<std::string>& codes) {
        // Each call forwards the codes with the fixed arguments {} and false.
        return AddFundsByCodeWithNotice(list, codes, {}, false);
    };
}

void FillMyQuery(QTabWidget& pages) {
    const QPlainTextEdit* box = FindCodeBox(pages);
    // With no box the text is empty, yet the list is still cleared and page 12 shown.
    const std::string text = box ? CodeBoxText(*box) : std::string();
    FundList& myQuery = AppContext::Instance().myQueryList();
    myQuery.clear();
    pages.setCurrentIndex(kMyQueryPage);
    fs::FillMyQuery(text, myQuery, FundTableAdder());
}

} // namespace fs::gui
