#pragma once

#include "estimate/FundEstimates.h"
#include "portfolio/PortfolioEstimate.h"
#include "shell/WorkerThreads.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace fs::gui {

// One round of real-time estimates for the portfolio, asked on a thread of
// its own. Its signals arrive on the thread that owns the job (the window
// thread), so whoever listens may touch the list. Destroying the job cancels
// it, which gives up the requests under way, and waits for its thread.
class EstimateJob : public QObject {
    Q_OBJECT

public:
    EstimateJob(std::vector<std::string> codes, QObject* parent = nullptr);
    ~EstimateJob() override;

    void start();
    // The requests not yet sent are dropped; finished still comes.
    void cancel();
    bool wasCancelled() const { return cancelled_.load(); }

    int codeCount() const { return static_cast<int>(codes_.size()); }
    // The answers, once finished has come.
    const portfolio::EstimateChanges& changes() const { return changes_; }
    // The round behind them: the services' answers and, where they gave
    // nothing, the holdings estimate.
    const estimate::EstimateRound& round() const { return round_; }

Q_SIGNALS:
    void progressed(int done);
    void finished();

private:
    void run();

    const std::vector<std::string> codes_;
    std::atomic<bool> cancelled_{false};
    portfolio::EstimateChanges changes_;
    estimate::EstimateRound round_;
    WorkerThreads thread_;
};

} // namespace fs::gui
