#pragma once

#include "estimate/AccuracyFigures.h"

#include <QString>
#include <QWidget>

namespace fs::gui {

// The bars of the "估值准确度" window: per closed day the published change
// (grey) and each method's estimate beside it.
class AccuracyBars : public QWidget {
    Q_OBJECT

public:
    explicit AccuracyBars(QWidget* parent = nullptr);
    void setReport(estimate::AccuracyReport report);
    const estimate::AccuracyReport& report() const { return report_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    estimate::AccuracyReport report_;
};

// Opens the "估值准确度" window on one fund (or, with an empty code, on all
// funds): the last 20 closed days of the ledger. Deleted on close.
QWidget* ShowEstimateAccuracy(QWidget* parent, const QString& code);

} // namespace fs::gui
