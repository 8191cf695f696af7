/*
 * Adds a row to the settings page beside the box 编辑框_假业绩5: a label, an index box prefilled with
 * kDefaultEstimateIndex and a button that opens the accuracy window on all funds. AddSettingsRow
 * lays out the row, and without that box nothing is added.
 */
#include "estimate/EstimateController.h"

#include "estimate/EstimateAccuracyDialog.h"
#include "estimate/QuoteSymbols.h"
#include "shell/SettingsRows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace fs::gui {

EstimateController::EstimateController(QWidget& window, QTabWidget& tabs) : QObject(&window), window_(&window) {
    // Under the fake-performance boxes: the archive's column has no room left
    // at the window's smallest height.
    auto* countBox = tabs.findChild<QLineEdit*>(QStringLiteral("编辑框_假业绩5"));
    if (countBox == nullptr) {
        return;
    }
    QWidget* page = countBox->parentWidget();
    auto* label = new QLabel(QStringLiteral("估算指数："), page);
    label->setObjectName(QStringLiteral("标签_估算指数"));
    auto* indexBox = new QLineEdit(QString::fromUtf8(estimate::kDefaultEstimateIndex.data()), page);
    indexBox->setObjectName(QStringLiteral("编辑框_估算指数"));
    indexBox->setToolTip(QStringLiteral("持仓估算中，季报未列出的那部分股票仓位跟随的指数，"
                                        "如 sh000300（沪深300）、sz399006（创业板指）"));
    // The index box takes its width bounds from the count box, so the two boxes line up.
    indexBox->setMinimumWidth(countBox->minimumWidth());
    indexBox->setMaximumWidth(countBox->maximumWidth());
    auto* accuracy = new QPushButton(QStringLiteral("估值准确度…"), page);
    accuracy->setObjectName(QStringLiteral("按钮_估值准确度"));
    accuracy->setToolTip(QStringLiteral("每种估算方法与当晚公布涨幅的差距：全部基金，最近20个收盘日"));
    AddSettingsRow(*countBox, label, indexBox, accuracy);
    // An empty code opens the window on every fund.
    connect(accuracy, &QPushButton::clicked, this, [this] { ShowEstimateAccuracy(window_, QString()); });
}

} // namespace fs::gui
