/*
 * Explains one fund's score from the current ranked market: two bar charts of what each period
 * adds to the score and to the amplitude, a table of the steps with running sums, and a rank band
 * found by re-ranking the market under spread weights. The market is read once into a shared_ptr
 * so the band's worker thread can keep using it after this function returns. The band runs on a
 * BandWorker owned by the band chart, and its result reaches the chart only through a queued call
 * on the UI thread that first checks the chart still exists. If the fund is not in the local
 * ranking, only a note is shown.
 */
#include "history/HistoryCharts.h"
#include "history/HistoryDialogs.h"

#include "shell/AppContext.h"
#include "shell/DialogSize.h"
#include "shell/Utf8Text.h"
#include "shell/WorkerThreads.h"

#include "fund/FundTable.h"
#include "history/RankBand.h"
#include "history/RankedMarket.h"
#include "history/ScoreExplanation.h"
#include "toolkit/NumberText.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QTableWidget>
#include <QVBoxLayout>

#include <atomic>
#include <functional>
#include <memory>

namespace fs::gui {

namespace {

QString Number(double value) {
    return Q(FormatNumber(value));
}

// The worker of a band, owned by its chart: when the chart goes (its dialog
// or the window closes) the re-ranking is told to stop and waited for, one
// re-ranking at most, so no worker outlives the window.
class BandWorker : public QObject {
public:
    explicit BandWorker(QObject* parent) : QObject(parent) {}
    // The shared stop flag is set before the join, so a running ComputeRankBand can end early
    // instead of finishing every draw while the window closes.
    ~BandWorker() override {
        stop_->store(true);
        threads_.joinAll();
    }
    BandWorker(const BandWorker&) = delete;
    BandWorker& operator=(const BandWorker&) = delete;

    bool start(std::function<void(const std::atomic<bool>& stop)> work) {
        // The thread's lambda holds its own share of the flag; a false return means no thread was
        // started, and the caller then runs the work itself.
        return threads_.start([stop = stop_, work = std::move(work)] { work(*stop); });
    }

private:
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    WorkerThreads threads_;
};

// The band is 200 re-rankings of the whole market: off the UI thread, the
// answer handed back only if the window is still open.
void ComputeBandLater(RankBandChart* chart, std::shared_ptr<const RankedMarket> market, int index) {
    // QPointer turns null when the chart is deleted, which the queued callback checks before
    // touching it.
    const QPointer<RankBandChart> target(chart);
    // Read now on the UI thread and copied into the work, so a band already under way keeps the
    // weights it started with.
    const ScoringWeights scoreWeights = FundScoring::ScoreWeights();
    const ScoringWeights amplitudeWeights = FundScoring::AmplitudeWeights();
    const auto work = [target, market, index, scoreWeights, amplitudeWeights](const std::atomic<bool>& stop) {
        // The seed comes only from the market's data day, and the stop flag is passed so the
        // destructor of BandWorker can cut the re-ranking short.
        const RankBand band =
            ComputeRankBand(market->Returns(), static_cast<std::size_t>(index), scoreWeights,
                            amplitudeWeights, BandSeed(market->DataDay()), kBandSpread, kBandDraws, &stop);
        if (band.draws == 0) {
            return; // stopped: the chart is going
        }
        const int size = static_cast<int>(market->funds.size());
        // The application object outlives every window; whether this one is
        // still open is asked on the UI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, band, index, size] {
                if (target) {
                    // The place is index + 1 since index counts from 0; size is the number of
                    // funds in the market.
                    target->setBand(band.best, band.median, band.worst, index + 1, size);
                }
            },
            Qt::QueuedConnection);
    };
    auto* worker = new BandWorker(chart); // owned by the chart
    if (!worker->start(work)) {
        // With no worker thread the work runs here with a flag that is never set; its result still
        // arrives through the queued call once control returns to the event loop.
        const std::atomic<bool> never{false};
        work(never); // no thread to spare: computed here
    }
}

} // namespace

QWidget* ShowScoreExplanation(QWidget* parent, const QString& code, const QString& name) {
    auto* dialog = new QDialog(parent); // deleted on close
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("得分解释"));
    dialog->setWindowTitle(QStringLiteral("得分解释 — %1 %2").arg(code, name));
    auto* layout = new QVBoxLayout(dialog);

    auto market = std::make_shared<RankedMarket>(
        ReadRankedMarket(AppContext::Instance().tables(), FundTable::RankedPath()));
    // A negative index means the code is not in the market; otherwise index + 1 is the fund's
    // place.
    const int index = market->IndexOf(code.toStdString());
    auto* summary = new QLabel(dialog);
    summary->setObjectName(QStringLiteral("得分解释_摘要"));
    summary->setWordWrap(true);
    layout->addWidget(summary);
    if (index < 0) {
        summary->setText(QStringLiteral("本地排名数据里没有这只基金，请先点击[下载数据]。"));
        dialog->resize(520, 120);
        dialog->show();
        return dialog;
    }
    const RankedFund& fund = market->funds[static_cast<std::size_t>(index)];
    const ScoreExplanation explanation =
        ExplainScore(fund.returns, FundScoring::ScoreWeights(), FundScoring::AmplitudeWeights());
    summary->setText(QStringLiteral("按当前权重：得分 %1 − 振幅 %2 = 综合得分 %3，乖离开合 %4；"
                                    "在本地排名里第 %5 名（共 %6 只，净值日期 %7）。")
                         .arg(explanation.score)
                         .arg(explanation.amplitude)
                         .arg(explanation.composite)
                         .arg(explanation.grade)
                         .arg(index + 1)
                         .arg(market->funds.size())
                         .arg(Q(market->DataDay())));

    auto* charts = new QGridLayout;
    auto* scoreChart = new SignedBarChart(dialog);
    scoreChart->setObjectName(QStringLiteral("得分解释_得分图"));
    scoreChart->setTitle(QStringLiteral("得分：各周期收益×权重（累计和逐步取整）\n合计 %1 × %2 取整 = %3")
                             .arg(explanation.scoreSum)
                             .arg(Number(explanation.scoreScale))
                             .arg(explanation.score));
    QVector<SignedBarChart::Bar> scoreBars;
    for (std::size_t i = 0; i < kPeriodNames.size(); ++i) {
        scoreBars.push_back({Q(kPeriodNames[i]), static_cast<double>(explanation.scoreParts[i])});
    }
    scoreChart->setBars(scoreBars);
    auto* amplitudeChart = new SignedBarChart(dialog);
    amplitudeChart->setObjectName(QStringLiteral("得分解释_振幅图"));
    amplitudeChart->setTitle(QStringLiteral("振幅：相邻周期加权收益之差（扣分）\n合计 %1 × %2 取整 = %3")
                                 .arg(explanation.amplitudeSum)
                                 .arg(Number(explanation.amplitudeScale))
                                 .arg(explanation.amplitude));
    // The amplitude is taken off the score, so every one of its bars uses the falling colour.
    amplitudeChart->setAllAgainst(true);
    QVector<SignedBarChart::Bar> amplitudeBars;
    for (std::size_t i = 0; i < kPeriodPairNames.size(); ++i) {
        amplitudeBars.push_back({Q(kPeriodPairNames[i]), static_cast<double>(explanation.amplitudeParts[i])});
    }
    amplitudeChart->setBars(amplitudeBars);
    // Every period name and value stays readable however small the window gets.
    scoreChart->setMinimumSize(scoreChart->legibleSize());
    amplitudeChart->setMinimumSize(amplitudeChart->legibleSize());
    charts->addWidget(scoreChart, 0, 0);
    charts->addWidget(amplitudeChart, 0, 1);
    layout->addLayout(charts, 3);

    auto* band = new RankBandChart(dialog);
    band->setObjectName(QStringLiteral("得分解释_排名区间"));
    // This text stays on the band chart until the worker's result is handed over.
    band->setMessage(QStringLiteral("正在重新排名 200 次……"));
    layout->addWidget(band, 1);

    const QStringList headings = {QStringLiteral("周期"),     QStringLiteral("收益%"),
                                  QStringLiteral("得分步进"), QStringLiteral("得分累计"),
                                  QStringLiteral("振幅项"),   QStringLiteral("振幅步进"),
                                  QStringLiteral("振幅累计")};
    // Seven rows, one per period.
    auto* table = new QTableWidget(7, static_cast<int>(headings.size()), dialog);
    table->setObjectName(QStringLiteral("得分解释_表"));
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    // Running totals for the 累计 columns, kept in 64 bits as each row adds its part.
    std::int64_t scoreSum = 0;
    std::int64_t amplitudeSum = 0;
    for (int row = 0; row < 7; ++row) {
        const auto i = static_cast<std::size_t>(row);
        scoreSum += explanation.scoreParts[i];
        QStringList cells = {Q(kPeriodNames[i]), QString::number(explanation.returns[i], 'g', 7),
                             QString::number(explanation.scoreParts[i]), QString::number(scoreSum)};
        // Row 0 has no amplitude cells: each amplitude term pairs two neighbouring periods, so
        // pair i-1 sits on row i beside the later of its two periods, and row 1 shows the first
        // pair and starts that running total.
        if (row > 0) {
            amplitudeSum += explanation.amplitudeParts[i - 1];
            cells << Q(kPeriodPairNames[i - 1]) << QString::number(explanation.amplitudeParts[i - 1])
                  << QString::number(amplitudeSum);
        }
        for (int column = 0; column < cells.size(); ++column) {
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    table->resizeColumnsToContents();
    layout->addWidget(table, 2);

    // Started last, once the band chart belongs to the dialog, so the worker parented to the chart
    // is deleted, and its thread stopped, when the dialog closes.
    ComputeBandLater(band, market, index);
    ResizeWithinScreen(*dialog, QSize(900, 760));
    dialog->show();
    return dialog;
}

} // namespace fs::gui
