#include "history/HistoryCharts.h"
#include "history/HistoryDialogs.h"

#include "history/Backtest.h"
#include "history/RankArchive.h"
#include "toolkit/NumberText.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace fs::gui {

namespace {

QString Percent(double value) {
    return QString::number(std::round(value * 10000) / 10000, 'f', 4);
}

} // namespace

QWidget* ShowBacktest(QWidget* parent) {
    auto* dialog = new QDialog(parent); // deleted on close
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("回测权重"));
    dialog->setWindowTitle(
        QStringLiteral("回测权重：每天买入排名前几的基金，持有几天，能否跑赢存档的全部基金？"));
    auto* layout = new QVBoxLayout(dialog);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("买入前"), dialog));
    auto* top = new QSpinBox(dialog);
    top->setObjectName(QStringLiteral("回测_前几"));
    top->setRange(1, 10000);
    top->setValue(kDefaultBacktestTop);
    controls->addWidget(top);
    controls->addWidget(new QLabel(QStringLiteral("名，持有"), dialog));
    auto* hold = new QSpinBox(dialog);
    hold->setObjectName(QStringLiteral("回测_持有天数"));
    hold->setRange(1, 364);
    hold->setValue(kDefaultBacktestHold);
    controls->addWidget(hold);
    controls->addWidget(new QLabel(QStringLiteral("个存档日"), dialog));
    auto* run = new QPushButton(QStringLiteral("开始回测"), dialog);
    run->setObjectName(QStringLiteral("回测_开始"));
    controls->addWidget(run);
    controls->addStretch();
    layout->addLayout(controls);

    auto* summary = new QLabel(dialog);
    summary->setObjectName(QStringLiteral("回测_结果"));
    summary->setWordWrap(true);
    layout->addWidget(summary);
    auto* chart = new SignedBarChart(dialog);
    chart->setObjectName(QStringLiteral("回测_图"));
    layout->addWidget(chart, 2);
    auto* table = new QTableWidget(0, 7, dialog);
    table->setObjectName(QStringLiteral("回测_表"));
    table->setHorizontalHeaderLabels({QStringLiteral("买入日"), QStringLiteral("卖出日"),
                                      QStringLiteral("前几平均%"), QStringLiteral("全部平均%"),
                                      QStringLiteral("超额%"), QStringLiteral("前几基金数"),
                                      QStringLiteral("全部基金数")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    layout->addWidget(table, 2);

    const auto runBacktest = [=] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        RankArchive archive;
        const std::vector<ArchivedDayValues> days = archive.Open(RankArchive::DefaultPath())
                                                        ? archive.NetValuesByDay()
                                                        : std::vector<ArchivedDayValues>();
        const BacktestResult result = RunBacktest(days, top->value(), hold->value());
        QApplication::restoreOverrideCursor();
        table->setRowCount(static_cast<int>(result.days.size()));
        QVector<SignedBarChart::Bar> bars;
        const int labelEvery = std::max<int>(1, static_cast<int>(result.days.size()) / 8);
        for (int row = 0; row < table->rowCount(); ++row) {
            const BacktestDay& day = result.days[static_cast<std::size_t>(row)];
            const QStringList cells = {QString::fromStdString(day.day),
                                       QString::fromStdString(day.exitDay),
                                       Percent(day.topChange),
                                       Percent(day.marketChange),
                                       Percent(day.excess),
                                       QString::number(day.topFunds),
                                       QString::number(day.marketFunds)};
            for (int column = 0; column < cells.size(); ++column) {
                table->setItem(row, column, new QTableWidgetItem(cells[column]));
            }
            const QString label = row % labelEvery == 0 ? QString::fromStdString(day.day).mid(5) : QString();
            bars.push_back({label, std::round(day.excess * 100) / 100});
        }
        table->resizeColumnsToContents();
        chart->setBars(bars);
        if (result.Empty()) {
            chart->setTitle(QString());
            summary->setText(
                QStringLiteral(
                    "存档里有 %1 天；持有 %2 天至少要 %3 个有净值的存档日。每个交易日下载一次数据，"
                    "存档就会一天天变长。")
                    .arg(days.size())
                    .arg(hold->value())
                    .arg(hold->value() + 1));
            return;
        }
        chart->setTitle(
            QStringLiteral("每个买入日的超额收益%（前 %1 名平均 − 全部存档基金平均）").arg(top->value()));
        summary->setText(
            QStringLiteral("回测 %1 天：平均超额收益 %2%，超额为正的天数占 %3%，最差的一天 %4（%5%）。"
                           "跌出存档的基金没有后来的净值，两边都不计。")
                .arg(result.days.size())
                .arg(Percent(result.meanExcess))
                .arg(QString::number(result.positiveShare * 100, 'f', 1))
                .arg(QString::fromStdString(result.worst.day))
                .arg(Percent(result.worst.excess)));
    };
    QObject::connect(run, &QPushButton::clicked, dialog, runBacktest);
    runBacktest();
    dialog->resize(900, 680);
    dialog->show();
    return dialog;
}

} // namespace fs::gui
