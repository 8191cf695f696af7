#include "history/HistoryController.h"

#include "history/HistoryDialogs.h"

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

namespace {

// The layout of `parent` that holds `widget`, searched through nested layouts.
QLayout* LayoutHolding(QLayout* layout, QWidget* widget) {
    if (layout == nullptr) {
        return nullptr;
    }
    for (int k = 0; k < layout->count(); ++k) {
        QLayoutItem* item = layout->itemAt(k);
        if (item->widget() == widget) {
            return layout;
        }
        if (QLayout* found = LayoutHolding(item->layout(), widget)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

HistoryController::HistoryController(QWidget& window, QTabWidget& tabs) : QObject(&window), window_(&window) {
    addMovesButton(tabs);
    addSettingsControls(tabs);
}

void HistoryController::addMovesButton(QTabWidget& tabs) {
    auto* clearButton = tabs.findChild<QPushButton*>(QStringLiteral("按钮1"));
    if (clearButton == nullptr) {
        return;
    }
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
    QLayout* holder = LayoutHolding(page->layout(), countBox);
    auto* daysLabel = new QLabel(QStringLiteral("每日榜存档天数："), page);
    daysLabel->setObjectName(QStringLiteral("标签_每日榜存档天数"));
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
    if (auto* form = qobject_cast<QFormLayout*>(holder)) {
        // One row for both keeps the page within the window's smallest height.
        auto* row = new QHBoxLayout;
        row->addWidget(daysBox);
        row->addWidget(backtest);
        row->addStretch(1);
        form->addRow(daysLabel, row);
    } else if (auto* grid = qobject_cast<QGridLayout*>(holder)) {
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(grid->indexOf(countBox), &row, &column, &rowSpan, &columnSpan);
        const int next = grid->rowCount();
        grid->addWidget(daysLabel, next, std::max(column - 1, 0));
        grid->addWidget(daysBox, next, column);
        grid->addWidget(backtest, next + 1, std::max(column - 1, 0), 1, 2);
    }
    connect(backtest, &QPushButton::clicked, this, [this] { ShowBacktest(window_); });
}

} // namespace fs::gui
