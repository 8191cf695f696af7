/*
 * Builds a non-modal dialog that reranks every archived day with the current ranking weights, buys
 * the top N, and holds them for M archived days. Each strategy's outcome is shown in a table and a
 * cumulative chart. The work runs on a detached thread that reads the rank archive. Progress and
 * the result reach the dialog only as closures posted through the BacktestJob mailbox.
 * BacktestView is shared by all these closures and holds the widgets plus the single running job.
 * Cancelling, finishing or closing the dialog lets go of the mailbox and clears the job.
 */
#include "history/HistoryCharts.h"
#include "history/HistoryDialogs.h"

#include "shell/JobProgress.h"
#include "shell/Utf8Text.h"
#include "shell/WorkerMailbox.h"

#include "history/Backtest.h"
#include "history/RankArchive.h"
#include "history/RankingWeights.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>

namespace fs::gui {

namespace {

QString Percent(double value) {
    // The value is rounded to two decimals before formatting, so 3.14159 becomes 314.159, then
    // 314, then "3.14".
    return QString::number(std::round(value * 100) / 100, 'f', 2);
}

// What the worker and the dialog share: the dialog is reached only through
// the mailbox, so a backtest finishing after the dialog closed goes nowhere.
struct BacktestJob : WorkerMailbox<QDialog> {
    // This flag is set by the cancel button or by the dialog's destruction. The worker sees it
    // through options.cancelled.
    std::atomic<bool> cancel{false};
};

// The dialog's parts the result goes into.
struct BacktestView {
    QLabel* summary = nullptr;
    CumulativeChart* chart = nullptr;
    QTableWidget* table = nullptr;
    QPushButton* run = nullptr;
    // A QPointer becomes null once the progress dialog is deleted, so later progress posts can
    // tell it is gone.
    QPointer<QProgressDialog> progress;
    // The job is set only while a backtest runs, and StartBacktest returns early while it is set.
    std::shared_ptr<BacktestJob> job;
};

void ShowResult(BacktestView& view, const BacktestResult& result, int top, int hold) {
    // The note about days without snapshots is appended to whichever summary is shown.
    const QString skipped =
        result.daysWithoutSnapshot > 0
            ? QStringLiteral("存档里有 %1 天没有全市场快照（在保存快照之前存档），已跳过。")
                  .arg(result.daysWithoutSnapshot)
            : QString();
    // There is one table row per strategy, in result order. The seven cells match the seven
    // headers set in ShowBacktest.
    view.table->setRowCount(static_cast<int>(result.strategies.size()));
    QStringList days;
    QVector<CumulativeChart::Series> paths;
    for (int row = 0; row < view.table->rowCount(); ++row) {
        const StrategyResult& strategy = result.strategies[static_cast<std::size_t>(row)];
        // positiveShare is a fraction and is scaled to percent, so 0.625 shows as 62.50.
        const QStringList cells = {
            Q(StrategyName(strategy.strategy)),
            QString::number(strategy.days.size()),
            Percent(strategy.meanExcess),
            Percent(strategy.positiveShare * 100),
            QStringLiteral("%1（%2）").arg(Percent(strategy.worst.excess), Q(strategy.worst.day)),
            Percent(strategy.meanPercentile),
            Percent(strategy.maxDrawdown)};
        for (int column = 0; column < cells.size(); ++column) {
            view.table->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
        CumulativeChart::Series series{Q(StrategyName(strategy.strategy)), {}};
        for (const PathPoint& point : strategy.path) {
            series.values.push_back(point.value);
            if (row == 0) {
                // The chart's date axis is taken from the first strategy's path only. mid(5) drops
                // the first five characters of each day.
                days.push_back(Q(point.day).mid(5));
            }
        }
        paths.push_back(std::move(series));
    }
    view.table->resizeColumnsToContents();
    view.chart->setPaths(days, paths);
    // An empty result still clears the table and chart above. The summary then says why nothing
    // could be tested.
    if (result.Empty()) {
        view.chart->setTitle(QString());
        view.summary->setText(
            QStringLiteral(
                "存档里有 %1 天，没有可以检验的日子：买入日和 %2 个存档日后的卖出日都要有全市场快照。"
                "每个交易日下载一次全部基金，存档就会一天天变长。")
                .arg(result.archivedDays)
                .arg(hold) +
            skipped);
        return;
    }
    view.chart->setTitle(QStringLiteral("依次持有前 %1 名、每次 %2 个存档日的累计收益%（从第一个检验日起）")
                             .arg(top)
                             .arg(hold));
    view.summary->setText(
        QStringLiteral(
            "回测 %1 天（%2 → %3）：每天按各策略重新排名，买入前 %4 名，持有 %5 个存档日，"
            "与当天全部有净值的基金比较。平均分位 0 最好、50 居中；研究中上一年前 10% 的基金次年平均在 "
            "47.9 分位。")
            .arg(result.testDays)
            .arg(Q(result.strategies.front().days.front().day),
                 Q(result.strategies.front().days.back().exitDay))
            .arg(top)
            .arg(hold) +
        skipped);
}

void StartBacktest(QDialog* dialog, const std::shared_ptr<BacktestView>& view, int top, int hold) {
    // Only one run happens at a time: a click while a job exists does nothing.
    if (view->job) {
        return;
    }
    auto job = std::make_shared<BacktestJob>();
    // The job holds the dialog as its owner, so the closures it posts are handed the dialog.
    job->setOwner(dialog);
    view->job = job;
    view->run->setEnabled(false);
    QProgressDialog* progress =
        OpenJobProgress(dialog, QStringLiteral("回测进度"), QStringLiteral("回测权重"));
    // A range of 0..0 shows a busy indicator until the first progress report sets a real range.
    progress->setRange(0, 0);
    progress->setLabelText(QStringLiteral("正在读取每日榜存档……"));
    view->progress = progress;
    // finish runs on the dialog's thread, from the cancel handler or from the posted result. It
    // releases the mailbox and clears the job so that a later click can start a new run. It also
    // re-enables the run button.
    const auto finish = [view] {
        if (view->job) {
            view->job->letGo();
            view->job.reset();
        }
        CloseJobProgress(view->progress);
        view->run->setEnabled(true);
    };
    // Cancelling only raises the flag the worker polls and closes the progress dialog. The worker
    // is not waited for.
    QObject::connect(progress, &QProgressDialog::canceled, dialog, [view, finish] {
        if (view->job) {
            view->job->cancel = true;
        }
        finish();
        view->summary->setText(QStringLiteral("回测已取消。"));
    });
    progress->show();

    BacktestOptions options;
    options.top = top;
    options.hold = hold;
    // The weights the ranking uses: read once at start-up.
    options.tested = {FundScoring::ScoreWeights(), FundScoring::AmplitudeWeights()};
    options.cancelled = &job->cancel;
    // The worker copies the shared job and view, so both outlive the dialog while it runs. The
    // lambda is mutable so that options.progress can be set inside it.
    auto work = [job, options, view, finish, top, hold]() mutable {
        // This callback is called on the worker. Each report is posted and touches the progress
        // dialog only if it still exists.
        options.progress = [job, view](int done, int total) {
            job->post([view, done, total](QDialog&) {
                if (view->progress) {
                    view->progress->setRange(0, total);
                    view->progress->setValue(done);
                    view->progress->setLabelText(
                        QStringLiteral("正在按权重重新排名存档日：%1 / %2").arg(done).arg(total));
                }
            });
        };
        RankArchive archive;
        const std::vector<ArchivedSnapshot> days =
            archive.Open(RankArchive::DefaultPath()) ? archive.Snapshots() : std::vector<ArchivedSnapshot>();
        archive.Close();
        // The result is held by a shared_ptr so the posted closure copies a pointer, not the
        // result.
        const auto result = std::make_shared<const BacktestResult>(RunBacktest(days, options));
        job->post([view, finish, result, top, hold](QDialog&) {
            finish();
            ShowResult(*view, *result, top, hold);
        });
    };
    try {
        // If no thread can be started, the backtest runs on the calling thread and blocks the
        // window until it is done.
        std::thread(work).detach();
    } catch (const std::system_error&) {
        work();
    }
}

} // namespace

QWidget* ShowBacktest(QWidget* parent) {
    auto* dialog = new QDialog(parent); // deleted on close
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("回测权重"));
    dialog->setWindowTitle(
        QStringLiteral("回测权重：按当前权重每天重新排名，买入前几名，能否跑赢全部基金和两条基准？"));
    auto* layout = new QVBoxLayout(dialog);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("买入前"), dialog));
    auto* top = new QSpinBox(dialog);
    top->setObjectName(QStringLiteral("回测_前几"));
    // These bounds keep both spin boxes at 1 or more; the hold stays below 365.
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

    // The view is shared by the click, destroy and worker closures, so it lives on after the
    // dialog's widgets are deleted.
    auto view = std::make_shared<BacktestView>();
    view->run = run;
    view->summary = new QLabel(dialog);
    view->summary->setObjectName(QStringLiteral("回测_结果"));
    view->summary->setWordWrap(true);
    layout->addWidget(view->summary);
    view->chart = new CumulativeChart(dialog);
    view->chart->setObjectName(QStringLiteral("回测_图"));
    layout->addWidget(view->chart, 3);
    // The table has seven columns, matching the cells ShowResult fills.
    view->table = new QTableWidget(0, 7, dialog);
    view->table->setObjectName(QStringLiteral("回测_表"));
    view->table->setHorizontalHeaderLabels({QStringLiteral("策略"), QStringLiteral("天数"),
                                            QStringLiteral("平均超额%"), QStringLiteral("正超额比例%"),
                                            QStringLiteral("最差一天%"), QStringLiteral("平均分位"),
                                            QStringLiteral("最大回撤%")});
    view->table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->table->verticalHeader()->hide();
    layout->addWidget(view->table, 1);

    // Each click reads the spin boxes' current values.
    QObject::connect(run, &QPushButton::clicked, dialog,
                     [dialog, view, top, hold] { StartBacktest(dialog, view, top->value(), hold->value()); });
    // A backtest still running when the dialog closes is stopped and its
    // answer dropped.
    QObject::connect(dialog, &QObject::destroyed, [view] {
        if (view->job) {
            view->job->cancel = true;
            view->job->letGo();
        }
    });
    dialog->resize(900, 640);
    dialog->show();
    // A first run starts at once with the default top and hold.
    StartBacktest(dialog, view, top->value(), hold->value());
    return dialog;
}

} // namespace fs::gui
