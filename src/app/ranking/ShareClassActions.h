#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace fs {
class FundList;
}

namespace fs::gui {

class FundListModel;

// The purchase fee the share-class comparison falls back on: the portfolio's
// 买入手续费 box under `window`, 0.15 when it has none or holds no number.
double PurchaseFeeSetting(const QWidget* window);

// The tooltip of a fund row's name while the families are shown grouped:
// every class of the row's family with its composite, 一年 and net value,
// and which class to buy for how long a holding. Installed on the ranking
// list's model; `grouped` says whether the rows are families right now.
void InstallShareClassTooltips(FundListModel& model, const QWidget* window, std::function<bool()> grouped);

using ShareClassNotice = std::function<void(int durationMs, const QString& text, int sound)>;

// "-展开份额-": the other classes of each selected row's family go right
// below it.
void ExpandSelectedShareClasses(FundList* list, const ShareClassNotice& notify);

// "-份额比较-": A or C for the current row's family, in a message box.
void CompareCurrentShareClasses(const FundList* list, QWidget* window, const ShareClassNotice& notify);

} // namespace fs::gui
