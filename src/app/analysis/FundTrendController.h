#pragma once

#include "analysis/BatchJob.h"
#include "analysis/ChartLabel.h"
#include "analysis/TrendTexts.h"

#include <QObject>
#include <QPointer>
#include <QTabWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;

namespace fs {
struct TrendSeries;
}

namespace fs::gui {

// Tab page 15 基金走势: 按钮31 "查询" draws the last 180 net values of the fund
// in 编辑框_走势_查询个股 with their 5/15/45/135 averages over what 画板2
// shows, names the fund in 当前： and the lines and dates in the legend
// under the canvas; a code the fund site has no history for gets a notice
// and no drawing. "清除" empties the canvas.
class FundTrendController : public QObject {
    Q_OBJECT

public:
    using NoticeSink = std::function<void(int durationMs, const QString& text, int sound)>;

    // Wires the controls found among `pages`; `window` owns the controller.
    FundTrendController(QWidget& window, QTabWidget& pages);
    ~FundTrendController() override;

    BatchJob& job() { return *job_; }
    ImageCanvas& chart() { return chart_->canvas(); }
    // The texts written on the chart since it was last cleared.
    const TrendTexts& texts() const { return texts_; }

    void setNoticeSink(NoticeSink sink);

    void query();
    void clearChart();

private:
    void show(const std::string& code, const TrendSeries& series);
    void notify(int durationMs, const QString& text, int sound) const;

    QPointer<QTabWidget> pages_;
    QPointer<QLabel> legend_;     // 走势_图例
    QPointer<QLineEdit> current_; // 编辑框_走势_一, beside 当前：
    std::unique_ptr<ChartLabel> chart_;
    TrendTexts texts_;
    BatchJob* job_ = nullptr; // child of this controller
    NoticeSink notice_;
};

// The legend under the canvas: the five lines in their colours, then the
// code and the first and last date drawn.
QString TrendLegend(const QString& code, const TrendSeries& series);

} // namespace fs::gui
