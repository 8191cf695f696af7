#pragma once

#include "analysis/BatchJob.h"
#include "analysis/ChartLabel.h"

#include <QObject>
#include <QPointer>
#include <QTabWidget>

#include <memory>

namespace fs::gui {

// Tab page 15 基金走势: 按钮31 "查询" draws the last 180 net values of the fund
// in 编辑框_走势_查询个股 with their 5/15/45/135 averages over what 画板2
// shows; "清除" empties the canvas.
class FundTrendController : public QObject {
    Q_OBJECT

public:
    // Wires the controls found among `pages`; `window` owns the controller.
    FundTrendController(QWidget& window, QTabWidget& pages);
    ~FundTrendController() override;

    BatchJob& job() { return *job_; }
    ImageCanvas& chart() { return chart_->canvas(); }

    void query();
    void clearChart();

private:
    QPointer<QTabWidget> pages_;
    std::unique_ptr<ChartLabel> chart_;
    BatchJob* job_ = nullptr; // child of this controller
};

} // namespace fs::gui
