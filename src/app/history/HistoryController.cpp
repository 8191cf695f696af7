/*
 * Adds the archive's controls to pages the tab widget already holds: a rank-moves button right
 * after the button named 按钮1, and on the settings page a days box and a backtest button in the row
 * under the archive count box. Each half finds its anchor widget by object name and adds nothing
 * if that widget is absent. The buttons open ShowRankMoves and ShowBacktest over the window, which
 * is held in a QPointer.
 */
#include "history/HistoryController.h"

#include "history/HistoryDialogs.h"
#include "shell/SettingsRows.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace fs::gui {

// Both halves run here, and the controller is parented to the window, so it lives as long as the
// window does.
HistoryController::HistoryController(QWidget& window, QTabWidget& tabs) : QObject(&window), window_(&window) {
    addMovesButton(tabs);
    addSettingsControls(tabs);
}

void HistoryController::addMovesButton(QTabWidget& tabs) {
    auto* clearButton = tabs.findChild<QPushButton*>(QStringLiteral("按钮1"));
    if (clearButton == nullptr) {
        return;
    }
    // The box layout holding the clear button is looked up so the new button can go right after
    // it; if that layout is not a box layout, the button is still created on the page but placed
    // in no row.
    auto* row = qobject_cast<QBoxLayout*>(LayoutHolding(clearButton->parentWidget()->layout(), clearButton));
    auto* button = new QPushButton(QStringLiteral("排名变化"), clearButton->parentWidget());
    button->setObjectName(QStringLiteral("按钮_排名变化"));
    button->setToolTip(QStringLiteral("与上一个存档日相比：新进入、跌出前几名的基金，上升和下降最多的基金"));
    if (row != nullptr) {
        row->insertWidget(row->indexOf(clearButton) + 1, button);
    }
    connect(button, &QPushButton::clicked, this, [this] { ShowRankMoves(window_); });
}

void HistoryController::addSettingsControls(QTabWidget& tabs) {
    auto* countBox = tabs.findChild<QLineEdit*>(QStringLiteral("编辑框_每日榜存档数量"));
    if (countBox == nullptr) {
        return;
    }
    QWidget* page = countBox->parentWidget();
    auto* daysLabel = new QLabel(QStringLiteral("每日榜存档天数："), page);
    daysLabel->setObjectName(QStringLiteral("标签_每日榜存档天数"));
    // Starts at 365, the top of the 1-365 range its tooltip gives, and takes the count box's width
    // limits so the two boxes line up.
    auto* daysBox = new QLineEdit(QStringLiteral("365"), page);
    daysBox->setObjectName(QStringLiteral("编辑框_每日榜存档天数"));
    daysBox->setToolTip(QStringLiteral("最多保留的存档天数（1-365），最早的先删除"));
    daysBox->setMinimumWidth(countBox->minimumWidth());
    daysBox->setMaximumWidth(countBox->maximumWidth());
    auto* backtest = new QPushButton(QStringLiteral("回测权重…"), page);
    backtest->setObjectName(QStringLiteral("按钮_回测权重"));
    backtest->setToolTip(
        QStringLiteral("用每日榜存档的全市场快照按当前权重重新排名，检验选出的基金能否跑赢全部基金，"
                       "并与“一年最高”和“默认权重”比较"));
    // The archive's rows go right under the box of the funds kept per day.
    AddSettingsRow(*countBox, daysLabel, daysBox, backtest);
    connect(backtest, &QPushButton::clicked, this, [this] { ShowBacktest(window_); });
}

} // namespace fs::gui
