#pragma once

#include "analysis/BatchJob.h"
#include "analysis/ChartLabel.h"

#include "analysis/Ratings.h"
#include "lists/FundList.h"

#include <QObject>
#include <QPointer>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace fs::gui {

// Tab page 14 股票评级: one stock's analyst ratings (按钮22 "查询"), their
// counts per wording, the score with the monitor lines of its calculation,
// and the rating chart of the class the radio buttons choose. "清空"
// (按钮21) empties the list and the monitor.
class StockRatingController : public QObject {
    Q_OBJECT

public:
    // Wires the controls found among `pages`; `window` owns the controller.
    StockRatingController(QWidget& window, QTabWidget& pages);
    ~StockRatingController() override;

    FundList& ratings() { return ratings_; } // 超级列表框6
    BatchJob& job() { return *job_; }
    ImageCanvas& chart() { return chart_->canvas(); }

    // The query of 按钮22 with the text of 编辑框_评级_查询个股.
    void queryStock();
    void clear();
    // Redraws the chart from the list for the checked radio button.
    void refreshChart();

private:
    void showRatings(const std::vector<RatingEntry>& entries, QDate today);
    int checkedClass() const;

    QPointer<QTabWidget> pages_;
    FundList ratings_;
    std::unique_ptr<ChartLabel> chart_;
    BatchJob* job_ = nullptr; // child of this controller
};

} // namespace fs::gui
