#include "analysis/FundTrendController.h"

#include "analysis/TrendChart.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace fs::gui {

FundTrendController::FundTrendController(QWidget& window, QTabWidget& pages)
    : QObject(&window), pages_(&pages),
      chart_(std::make_unique<ChartLabel>(pages.findChild<QLabel*>(QStringLiteral("画板2")))) {
    job_ = new BatchJob(window, QStringLiteral("基金走势"), this);
    if (auto* button = pages.findChild<QAbstractButton*>(QStringLiteral("按钮31"))) {
        connect(button, &QAbstractButton::clicked, this, &FundTrendController::query);
        connect(job_, &BatchJob::finished, button, [button] { button->setEnabled(true); });
    }
    if (auto* button = pages.findChild<QAbstractButton*>(QStringLiteral("按钮_走势_清除"))) {
        connect(button, &QAbstractButton::clicked, this, &FundTrendController::clearChart);
    }
}

FundTrendController::~FundTrendController() = default;

void FundTrendController::query() {
    if (job_->isRunning() || !pages_) {
        return;
    }
    const auto* box = pages_->findChild<QLineEdit*>(QStringLiteral("编辑框_走势_查询个股"));
    const std::string code = box ? box->text().trimmed().toStdString() : std::string();
    if (auto* button = pages_->findChild<QAbstractButton*>(QStringLiteral("按钮31"))) {
        button->setEnabled(false);
    }
    const QPointer<FundTrendController> self(this);
    job_->start([self, code](const RequestBatch& batch) -> std::function<void()> {
        batch.Report(0, 1, code);
        std::vector<double> values = TrendChart::ValuesOf(TrendChart::FetchAnswer(code));
        if (batch.Cancelled()) {
            return {};
        }
        return [self, values = std::move(values)] {
            if (self) {
                TrendChart::Draw(self->chart_->canvas(), values);
                self->chart_->show();
            }
        };
    });
}

void FundTrendController::clearChart() {
    chart_->clear();
}

} // namespace fs::gui
