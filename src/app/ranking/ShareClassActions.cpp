/*
 * Backs the share-class name tooltip and the two share-class menu actions with the current
 * share-class market snapshot. Each entry point fetches CurrentShareClassMarket when used,
 * compares the classes of a fund code using the purchase fee read from the window's box and the
 * remembered purchase rates, and turns the comparison into text. The menu actions first go through
 * MarketForAction, which stops with a notice on an empty selection or on a market without company
 * data.
 */
#include "ranking/ShareClassActions.h"

#include "lists/FundListModel.h"
#include "shell/AppContext.h"
#include "shell/MessageBoxes.h"

#include "fund/profile/PurchaseRates.h"
#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "lists/ListActions.h"
#include "ranking/GroupedRanking.h"
#include "ranking/ShareClassComparison.h"
#include "ranking/ShareClassMarket.h"
#include "toolkit/NumberText.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace fs::gui {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The fee is read from the window at every call, so an edit of the fee box shows in the next
// tooltip or comparison.
ShareClassComparison CompareFor(const ShareClassMarket& market, std::string_view code,
                                const QWidget* window) {
    return CompareShareClasses(market, code, PurchaseFeeSetting(window), [](std::string_view classCode) {
        return PurchaseRates::Remembered(classCode);
    });
}

const char16_t* const kNoFamiliesNotice =
    u"合并份额需要基金公司信息：请重新“① 下载数据”一次，之后即可识别同一基金的各份额。";

// The families a menu action works with; nullptr, with the notice said,
// when nothing is selected or the last download kept no companies.
std::shared_ptr<const ShareClassMarket> MarketForAction(bool hasSelection, const ShareClassNotice& notify) {
    // The selection check comes first, so an empty list never fetches the market.
    if (!hasSelection) {
        notify(1000, QStringLiteral("\r\n\r\n空列表，或未选中表项，逗我玩呢？"), 2);
        return nullptr;
    }
    std::shared_ptr<const ShareClassMarket> market = CurrentShareClassMarket();
    if (!market->KnowsCompanies()) {
        notify(2000, QString::fromUtf16(kNoFamiliesNotice), 2);
        return nullptr;
    }
    return market;
}

} // namespace

double PurchaseFeeSetting(const QWidget* window) {
    const auto* box = window == nullptr
                          ? nullptr
                          : window->findChild<const QLineEdit*>(QStringLiteral("编辑框_买入手续费"));
    // Only a missing or blank box gives the default; any other text goes to NumberOf, whatever it
    // parses to.
    const std::string text = box == nullptr ? std::string() : box->text().trimmed().toStdString();
    return text.empty() ? kDefaultPurchaseFeePercent : NumberOf(text);
}

void InstallShareClassTooltips(FundListModel& model, const QWidget* window, std::function<bool()> grouped) {
    // Guarded pointers let a tooltip asked for after the window or model is gone fall back to the
    // default fee or empty text.
    QPointer<const QWidget> guarded(window);
    QPointer<FundListModel> guardedModel(&model);
    model.setToolTipSource([guarded, guardedModel, grouped = std::move(grouped)](int row, int column) {
        const FundList* list = guardedModel ? guardedModel->list() : nullptr;
        // Empty text unless rows are grouped right now, the column layout is initialised and the
        // hovered column is the name column.
        if (list == nullptr || !grouped() || !FundListColumns::IsInitialised() ||
            column != FundListColumns::Instance().name) {
            return QString();
        }
        // Fetched on every hover, so a market from a newer download is used without reinstalling
        // the source.
        const std::shared_ptr<const ShareClassMarket> market = CurrentShareClassMarket();
        const std::string_view code = list->cell(row, kFundCodeColumn);
        return Q(ShareClassTooltip(*market, code, CompareFor(*market, code, guarded.data())));
    });
}

void ExpandSelectedShareClasses(FundList* list, const ShareClassNotice& notify) {
    const std::shared_ptr<const ShareClassMarket> market =
        MarketForAction(list != nullptr && !list->selectedRows().empty(), notify);
    if (market == nullptr) {
        return;
    }
    TableStore& tables = AppContext::Instance().tables();
    int added = 0;
    // From the bottom up, so the rows still to expand keep their numbers.
    const std::vector<int> selected = list->selectedRows();
    // Example: with rows 2 and 5 selected, row 5 expands first, so the classes inserted below it
    // leave row 2 where it was.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
        added += ExpandShareClasses(*list, *row, tables, market->Families());
    }
    // The notice appears only when no selected row gained any class; partial success is silent.
    if (added == 0) {
        notify(1000, QStringLiteral("选中的基金没有其他份额，或其他份额已在下方列出。"), 0);
    }
}

void CompareCurrentShareClasses(const FundList* list, QWidget* window, const ShareClassNotice& notify) {
    const std::shared_ptr<const ShareClassMarket> market =
        MarketForAction(list != nullptr && list->currentRow() >= 0, notify);
    if (market == nullptr) {
        return;
    }
    const std::string_view code = list->cell(list->currentRow(), kFundCodeColumn);
    const ShareClassComparison comparison = CompareFor(*market, code, window);
    // A code in no family gets only the advice text; a code with a family gets the full tooltip
    // text, its class list included.
    const std::string text = market->Families().FamilyOf(code) < 0
                                 ? ShareClassAdvice(comparison)
                                 : ShareClassTooltip(*market, code, comparison);
    ShowInformation(Q(text), QStringLiteral("份额比较"), window);
}

} // namespace fs::gui
