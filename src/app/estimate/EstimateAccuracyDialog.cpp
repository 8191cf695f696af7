/*
 * Builds the estimate-accuracy window. A fund-code box and a day count select closed rows from the
 * estimate ledger, and BuildAccuracyReport turns them into per-method figures and per-day values.
 * FillTable lists the figures, and AccuracyBars draws the per-day bars with a legend. The refresh
 * lambda runs this whole path once when the window opens and again on each 查看 click or Return in
 * the code box. Table rows, bar slots and legend entries all follow the order of kMethods.
 */
#include "estimate/EstimateAccuracyDialog.h"

#include "estimate/EstimateLedger.h"
#include "estimate/FundEstimates.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace fs::gui {

namespace {

using namespace fs::estimate;

// The one order used for the table rows, the bar slots inside a day group and the legend.
constexpr EstimateMethod kMethods[] = {EstimateMethod::Scaled, EstimateMethod::Index, EstimateMethod::Service};

QColor MethodColor(EstimateMethod method) {
    switch (method) {
    case EstimateMethod::Scaled:
        return QColor(40, 110, 200);
    case EstimateMethod::Index:
        return QColor(230, 130, 30);
    case EstimateMethod::Service:
        return QColor(60, 160, 80);
    }
    // Any value outside the three listed draws in black.
    return Qt::black;
}

QString Name(EstimateMethod method) {
    // The view from MethodName is converted with its explicit length, so it need not be
    // null-terminated.
    return QString::fromUtf8(MethodName(method).data(), static_cast<qsizetype>(MethodName(method).size()));
}

void FillTable(QTableWidget& table, const AccuracyReport& report) {
    // Cleared first; a method without figures gets no row, so the table can hold fewer than three
    // rows.
    table.setRowCount(0);
    for (const EstimateMethod method : kMethods) {
        const auto found = report.figures.find(method);
        if (found == report.figures.end()) {
            continue;
        }
        const AccuracyFigures& figures = found->second;
        const int row = table.rowCount();
        table.insertRow(row);
        // Six cells for the six columns; withinHalf is shown with one decimal and a percent sign,
        // so 62.5 becomes "62.5%".
        const QStringList cells = {Name(method),
                                   QString::number(figures.days),
                                   QString::number(figures.meanAbsolute, 'f', 3),
                                   QString::number(figures.rootMeanSquare, 'f', 3),
                                   QString::number(figures.meanSigned, 'f', 3),
                                   QString::number(figures.withinHalf, 'f', 1) + QStringLiteral("%")};
        for (int column = 0; column < cells.size(); ++column) {
            table.setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
}

} // namespace

AccuracyBars::AccuracyBars(QWidget* parent) : QWidget(parent) {
    setMinimumSize(560, 240);
}

void AccuracyBars::setReport(AccuracyReport report) {
    report_ = std::move(report);
    update();
}

void AccuracyBars::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The margins leave room for the axis labels on the left, the legend on top and the day labels
    // below.
    const QRect area = rect().adjusted(44, 24, -10, -28);
    if (report_.days.empty()) {
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("还没有已收盘核对的估算记录"));
        return;
    }
    // extent is the largest absolute value, at least 0.5, so the axis is symmetric and tiny values
    // do not blow up the scale. For example, a largest value of 1.6 makes scale half the area
    // height divided by 1.6, with labels 1.60 and -1.60.
    double extent = 0.5;
    for (const DayBars& day : report_.days) {
        extent = std::max(extent, std::abs(day.published));
        for (const auto& [method, value] : day.estimates) {
            extent = std::max(extent, std::abs(value));
        }
    }
    const double zeroY = area.center().y();
    const double scale = (area.height() / 2.0) / extent;
    painter.setPen(Qt::gray);
    painter.drawLine(area.left(), static_cast<int>(zeroY), area.right(), static_cast<int>(zeroY));
    painter.drawText(QRect(0, area.top() - 8, 40, 16), Qt::AlignRight, QString::number(extent, 'f', 2));
    painter.drawText(QRect(0, area.bottom() - 8, 40, 16), Qt::AlignRight, QString::number(-extent, 'f', 2));

    // Never zero here, because an empty report returned above.
    const int groups = static_cast<int>(report_.days.size());
    const double groupWidth = static_cast<double>(area.width()) / groups;
    // Four bars, the published change plus three methods, fill 80% of a group, with at least 1
    // pixel each. At the minimum width the area is 506 pixels; 20 days give groups of 25.3 and
    // bars of about 5.06.
    const double barWidth = std::max(1.0, groupWidth * 0.8 / 4);
    const auto bar = [&](double left, double value, const QColor& color) {
        const double height = value * scale;
        // Positive values grow upward from zeroY and negative ones downward.
        painter.fillRect(QRectF(left, height >= 0 ? zeroY - height : zeroY, barWidth, std::abs(height)), color);
    };
    for (int k = 0; k < groups; ++k) {
        const DayBars& day = report_.days[static_cast<std::size_t>(k)];
        double left = area.left() + k * groupWidth + groupWidth * 0.1;
        bar(left, day.published, QColor(150, 150, 150));
        for (const EstimateMethod method : kMethods) {
            // left advances even when a method has no value, so each method keeps its own slot in
            // every group.
            left += barWidth;
            const auto value = day.estimates.find(method);
            if (value != day.estimates.end()) {
                bar(left, value->second, MethodColor(method));
            }
        }
        // The first and last days are always labelled; every day is labelled when there are at
        // most 8.
        if (k == 0 || k == groups - 1 || groups <= 8) {
            painter.setPen(Qt::black);
            painter.drawText(QRectF(area.left() + k * groupWidth, area.bottom() + 4, groupWidth, 20),
                             Qt::AlignHCenter, QString::fromStdString(day.day.substr(5)));
        }
    }
    int legendX = area.left();
    const auto legend = [&](const QString& text, const QColor& color) {
        painter.fillRect(legendX, 6, 10, 10, color);
        painter.setPen(Qt::black);
        painter.drawText(legendX + 14, 16, text);
        // Each entry is placed after the previous one's swatch, its text width and a 24-pixel gap.
        legendX += 24 + painter.fontMetrics().horizontalAdvance(text);
    };
    legend(QStringLiteral("公布涨幅"), QColor(150, 150, 150));
    for (const EstimateMethod method : kMethods) {
        legend(Name(method), MethodColor(method));
    }
}

QWidget* ShowEstimateAccuracy(QWidget* parent, const QString& code) {
    auto* dialog = new QDialog(parent);
    // The dialog deletes itself on close; the returned pointer is not valid after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("估值准确度"));
    dialog->setWindowTitle(QStringLiteral("估值准确度：估算与当晚公布涨幅之差（百分点）"));
    auto* layout = new QVBoxLayout(dialog);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("基金代码（空为全部基金）"), dialog));
    auto* codeBox = new QLineEdit(code, dialog);
    codeBox->setObjectName(QStringLiteral("估值准确度_代码"));
    codeBox->setMaximumWidth(90);
    controls->addWidget(codeBox);
    controls->addWidget(new QLabel(QStringLiteral("最近"), dialog));
    auto* days = new QSpinBox(dialog);
    days->setObjectName(QStringLiteral("估值准确度_天数"));
    days->setRange(1, 365);
    // The spin box starts at kTrackRecordDays and allows 1 to 365 days.
    days->setValue(kTrackRecordDays);
    controls->addWidget(days);
    controls->addWidget(new QLabel(QStringLiteral("个收盘日"), dialog));
    auto* show = new QPushButton(QStringLiteral("查看"), dialog);
    show->setObjectName(QStringLiteral("估值准确度_查看"));
    controls->addWidget(show);
    controls->addStretch();
    layout->addLayout(controls);

    auto* bars = new AccuracyBars(dialog);
    bars->setObjectName(QStringLiteral("估值准确度_柱图"));
    layout->addWidget(bars, 1);

    auto* table = new QTableWidget(0, 6, dialog);
    table->setObjectName(QStringLiteral("估值准确度_表"));
    table->setHorizontalHeaderLabels({QStringLiteral("方法"), QStringLiteral("样本天数"), QStringLiteral("平均绝对误差"),
                                      QStringLiteral("均方根误差"), QStringLiteral("平均偏差"),
                                      QStringLiteral("误差≤0.5比例")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setMaximumHeight(130);
    layout->addWidget(table);

    // Captures the child widgets by pointer; the connections use the dialog as context, so they
    // end together with those widgets.
    const auto refresh = [codeBox, days, bars, table] {
        EstimateLedger ledger;
        AccuracyReport report;
        // If the ledger does not open, the empty report clears the table and the bars show the
        // no-records text.
        if (ledger.Open(DefaultEstimateRequest(0).ledgerPath)) {
            // The code is trimmed, and an empty code selects every fund.
            report = BuildAccuracyReport(ledger.ClosedRows(codeBox->text().trimmed().toStdString(), days->value()));
        }
        FillTable(*table, report);
        bars->setReport(std::move(report));
    };
    QObject::connect(show, &QPushButton::clicked, dialog, refresh);
    QObject::connect(codeBox, &QLineEdit::returnPressed, dialog, refresh);
    refresh();
    dialog->resize(720, 460);
    dialog->show();
    return dialog;
}

} // namespace fs::gui
