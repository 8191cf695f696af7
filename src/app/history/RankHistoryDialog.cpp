/*
 * Builds the rank history window for one fund from the daily ranking archive: a summary line, a
 * chart of rank and composite per archived day, and a table of the archived rows, newest first.
 * The archive is opened, read and dropped inside the function; the window keeps only what it was
 * given. If the archive does not open, the history stays empty and the window still opens with an
 * empty chart and a table with no rows.
 */
#include "history/HistoryCharts.h"
#include "history/HistoryDialogs.h"
#include "shell/DialogSize.h"

#include "history/RankArchive.h"
#include "toolkit/NumberText.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace fs::gui {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// NaN ratios become an empty cell rather than a written NaN; any other value goes through
// FormatNumber.
QString Ratio(double value) {
    return std::isnan(value) ? QString() : Q(FormatNumber(value));
}

} // namespace

QWidget* ShowRankHistory(QWidget* parent, const QString& code, const QString& name) {
    auto* dialog = new QDialog(parent); // deleted on close
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("排名历史"));
    dialog->setWindowTitle(QStringLiteral("排名历史 — %1 %2").arg(code, name));
    auto* layout = new QVBoxLayout(dialog);

    RankArchive archive;
    std::vector<FundOnDay> history;
    if (archive.Open(RankArchive::DefaultPath())) {
        history = archive.History(code.toStdString());
    }
    // Taken whether or not the fund appears, so the summary can say over how many archived days it
    // was absent.
    const std::size_t days = archive.Days().size();
    auto* summary = new QLabel(dialog);
    summary->setObjectName(QStringLiteral("排名历史_摘要"));
    if (history.empty()) {
        summary->setText(QStringLiteral("存档的 %1 天里，这只基金没有进入每日榜。").arg(days));
    } else {
        // The last entry is treated as the latest day, and best starts from its rank and keeps the
        // smallest; ranks 12, 5 and 9 give best 5.
        const ArchivedFund& last = history.back().fund;
        int best = last.rank;
        for (const FundOnDay& day : history) {
            best = std::min(best, day.fund.rank);
        }
        summary->setText(
            QStringLiteral("存档 %1 天，上榜 %2 天；最近 %3 第 %4 名（综合得分 %5），最好第 %6 名。")
                .arg(days)
                .arg(history.size())
                .arg(Q(history.back().day))
                .arg(last.rank)
                .arg(last.composite)
                .arg(best));
    }
    layout->addWidget(summary);

    auto* chart = new RankHistoryChart(dialog);
    chart->setObjectName(QStringLiteral("排名历史_图"));
    // The chart gets the days in the order history holds them, while the table below reverses that
    // order.
    QVector<RankHistoryChart::Point> points;
    for (const FundOnDay& day : history) {
        points.push_back({Q(day.day), day.fund.rank, day.fund.composite});
    }
    chart->setPoints(points);
    layout->addWidget(chart, 3);

    const QStringList headings = {
        QStringLiteral("日期"),   QStringLiteral("排名"),     QStringLiteral("综合得分"),
        QStringLiteral("得分"),   QStringLiteral("振幅"),     QStringLiteral("乖离开合"),
        QStringLiteral("净值"),   QStringLiteral("净值日期"), QStringLiteral("破月线"),
        QStringLiteral("破季线"), QStringLiteral("破半年线"), QStringLiteral("破年线")};
    auto* table =
        new QTableWidget(static_cast<int>(history.size()), static_cast<int>(headings.size()), dialog);
    table->setObjectName(QStringLiteral("排名历史_表"));
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    // Newest day on top: the table is read from today backwards.
    for (std::size_t k = 0; k < history.size(); ++k) {
        // k counts rows from the top, so with 3 days k=0 reads history[2], the last entry, and k=2
        // reads history[0].
        const FundOnDay& day = history[history.size() - 1 - k];
        const ArchivedFund& fund = day.fund;
        const QStringList cells = {Q(day.day),
                                   QString::number(fund.rank),
                                   QString::number(fund.composite),
                                   QString::number(fund.score),
                                   QString::number(fund.amplitude),
                                   QString::number(fund.grade),
                                   Q(FormatNumber(fund.netValue)),
                                   Q(fund.netDate),
                                   Ratio(fund.ratios[0]),
                                   Ratio(fund.ratios[1]),
                                   Ratio(fund.ratios[2]),
                                   Ratio(fund.ratios[3])};
        // Twelve cells to the twelve headings, one row per day the fund was listed.
        for (int column = 0; column < cells.size(); ++column) {
            table->setItem(static_cast<int>(k), column, new QTableWidgetItem(cells[column]));
        }
    }
    table->resizeColumnsToContents();
    // Stretch 3 for the chart against 2 for the table: the two share the height the summary leaves
    // in a 3:2 ratio.
    layout->addWidget(table, 2);
    ResizeWithinScreen(*dialog, QSize(900, 680));
    dialog->show();
    return dialog;
}

} // namespace fs::gui
