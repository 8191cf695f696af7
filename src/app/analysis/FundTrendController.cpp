/*
 * Drives the fund-trend page. query reads the code box and runs one fetch as a BatchJob; on the UI
 * thread it then draws the series into the ChartLabel, fills the legend and names the fund in the
 * read-only current box. The query button is off while the job runs and comes back on with the
 * job's finished signal. texts_ collects what Draw writes, and clearChart empties it together with
 * the canvas. Notices go to the sink when one is set and to a popup otherwise.
 */
#include "analysis/FundTrendController.h"

#include "shell/AppContext.h"
#include "shell/NoticePopup.h"

#include "analysis/TrendChart.h"
#include "charts/ImageCanvas.h"
#include "portfolio/FundQuotes.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace fs::gui {

namespace {

constexpr int kNotFoundNoticeMs = 2000;
constexpr int kWarningSound = 2;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Period 0 is the net-value line; period 5 gives "5日均线".
QString LineName(int period) {
    return period == 0 ? QStringLiteral("净值") : QStringLiteral("%1日均线").arg(period);
}

QString ColourName(ChartColour colour) {
    // Turns a chart colour into "#rrggbb" for the legend's inline styles.
    return QColor::fromRgb(ImageCanvas::ToRgb(colour)).name();
}

} // namespace

QString TrendLegend(const QString& code, const TrendSeries& series) {
    QString legend;
    for (const TrendLine& line : kTrendLines) {
        // The net values are a white line through red points.
        const QString sample =
            line.period == 0
                ? QStringLiteral("<span style=\"color:#ffffff\">━</span><span style=\"color:%1\">●</span>")
                      .arg(ColourName(line.colour))
                : QStringLiteral("<span style=\"color:%1\">━━</span>").arg(ColourName(line.colour));
        // Each sample is followed by its name and spacing; for example, the period-15 line gives a
        // coloured "━━" and then "15日均线".
        legend += sample + QStringLiteral("&nbsp;") + LineName(line.period) + QStringLiteral("&nbsp;&nbsp; ");
    }
    // The code and the dates are HTML-escaped because the legend is built as HTML.
    return legend + QStringLiteral("&nbsp;%1：%2 至 %3")
                        .arg(code.toHtmlEscaped(), Q(series.firstDate).toHtmlEscaped(),
                             Q(series.lastDate).toHtmlEscaped());
}

FundTrendController::FundTrendController(QWidget& window, QTabWidget& pages)
    : QObject(&window), pages_(&pages), legend_(pages.findChild<QLabel*>(QStringLiteral("走势_图例"))),
      current_(pages.findChild<QLineEdit*>(QStringLiteral("编辑框_走势_一"))),
      chart_(std::make_unique<ChartLabel>(pages.findChild<QLabel*>(QStringLiteral("画板2")))) {
    job_ = new BatchJob(window, QStringLiteral("基金走势"), this);
    if (auto* button = pages.findChild<QAbstractButton*>(QStringLiteral("按钮31"))) {
        connect(button, &QAbstractButton::clicked, this, &FundTrendController::query);
        // Any finished signal, whether after results or after a cancel, turns the button back on.
        connect(job_, &BatchJob::finished, button, [button] { button->setEnabled(true); });
    }
    if (auto* button = pages.findChild<QAbstractButton*>(QStringLiteral("按钮_走势_清除"))) {
        connect(button, &QAbstractButton::clicked, this, &FundTrendController::clearChart);
    }
    if (current_) {
        current_->setReadOnly(true);
    }
}

FundTrendController::~FundTrendController() = default;

void FundTrendController::setNoticeSink(NoticeSink sink) {
    notice_ = std::move(sink);
}

void FundTrendController::notify(int durationMs, const QString& text, int sound) const {
    // When a sink is set, it receives every notice instead of the popup.
    if (notice_) {
        notice_(durationMs, text, sound);
    } else {
        ShowNotice(durationMs, text, sound);
    }
}

void FundTrendController::query() {
    if (job_->isRunning() || !pages_) {
        return;
    }
    const auto* box = pages_->findChild<QLineEdit*>(QStringLiteral("编辑框_走势_查询个股"));
    // A missing box gives an empty code, and that empty code still goes to the fetch.
    const std::string code = box ? box->text().trimmed().toStdString() : std::string();
    if (auto* button = pages_->findChild<QAbstractButton*>(QStringLiteral("按钮31"))) {
        button->setEnabled(false);
    }
    // The worker and its apply step hold a guarded pointer, so results that arrive after the
    // controller is destroyed are dropped.
    const QPointer<FundTrendController> self(this);
    job_->start([self, code](const RequestBatch& batch) -> std::function<void()> {
        // A single item, so the dialog reads "基金走势：1 / 1  code" while the fetch runs.
        batch.Report(0, 1, code);
        TrendSeries series = TrendChart::SeriesOf(TrendChart::FetchAnswer(code));
        // A cancelled fetch gives no apply step, which leaves the chart untouched.
        if (batch.Cancelled()) {
            return {};
        }
        return [self, code, series = std::move(series)] {
            if (self) {
                self->show(code, series);
            }
        };
    });
}

void FundTrendController::show(const std::string& code, const TrendSeries& series) {
    if (series.entries == 0) {
        // Axes and zeros drawn over the last fund would pass for an answer.
        notify(kNotFoundNoticeMs, Q(TrendNotFoundNotice(code)), kWarningSound);
        return;
    }
    TrendChart::Draw(chart_->canvas(), series.values, texts_);
    chart_->show();
    if (legend_) {
        legend_->setText(TrendLegend(Q(code), series));
    }
    if (current_) {
        const std::optional<portfolio::FundQuote> fund =
            portfolio::FindFundQuote(AppContext::Instance().tables(), code);
        // The box shows "code name" when the code is in the quote tables and the bare code
        // otherwise.
        current_->setText(fund ? Q(code + " " + fund->name) : Q(code));
    }
}

void FundTrendController::clearChart() {
    chart_->clear();
    // The collected texts belong to the cleared drawing and are dropped with it.
    texts_.Clear();
    if (legend_) {
        legend_->clear();
    }
    if (current_) {
        current_->clear();
    }
}

} // namespace fs::gui
