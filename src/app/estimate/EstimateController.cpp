#include "estimate/EstimateController.h"

#include "estimate/EstimateAccuracyDialog.h"
#include "estimate/QuoteSymbols.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace fs::gui {

namespace {

QLayout* LayoutHolding(QLayout* layout, QWidget* widget) {
    for (int k = 0; layout != nullptr && k < layout->count(); ++k) {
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

EstimateController::EstimateController(QWidget& window, QTabWidget& tabs) : QObject(&window), window_(&window) {
    auto* countBox = tabs.findChild<QLineEdit*>(QStringLiteral("编辑框_每日榜存档数量"));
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
    indexBox->setMinimumWidth(countBox->minimumWidth());
    indexBox->setMaximumWidth(countBox->maximumWidth());
    auto* accuracy = new QPushButton(QStringLiteral("估值准确度…"), page);
    accuracy->setObjectName(QStringLiteral("按钮_估值准确度"));
    accuracy->setToolTip(QStringLiteral("每种估算方法与当晚公布涨幅的差距：全部基金，最近20个收盘日"));
    if (auto* form = qobject_cast<QFormLayout*>(LayoutHolding(page->layout(), countBox))) {
        auto* row = new QHBoxLayout;
        row->addWidget(indexBox);
        row->addWidget(accuracy);
        row->addStretch(1);
        form->addRow(label, row);
    } else if (auto* grid = qobject_cast<QGridLayout*>(LayoutHolding(page->layout(), countBox))) {
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(grid->indexOf(countBox), &row, &column, &rowSpan, &columnSpan);
        const int next = grid->rowCount();
        grid->addWidget(label, next, std::max(column - 1, 0));
        grid->addWidget(indexBox, next, column);
        grid->addWidget(accuracy, next + 1, std::max(column - 1, 0), 1, 2);
    }
    connect(accuracy, &QPushButton::clicked, this, [this] { ShowEstimateAccuracy(window_, QString()); });
}

} // namespace fs::gui
