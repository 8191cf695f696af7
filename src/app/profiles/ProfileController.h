#pragma once

#include "shell/WorkerJob.h"

#include "fund/profile/FundProfile.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QRadioButton>
#include <QWidget>

#include <memory>

namespace fs {
class FundList;
}

namespace fs::gui {

// The profile buttons of one main window: "显示扩展信息" on 【得分排序】
// (按钮_预测1, the ranking list) and on 【我的查询】 (按钮_预测2, the
// my-query list), and "预测当日" (按钮38, the ranking list).
//
// The passes run on a worker thread, strictly one request after another; each
// finished row is written into the list on the window thread as it arrives,
// so the list fills row by row while the window stays responsive. A progress
// dialog counts the rows; its "取消" stops the run: rows already filled stay
// as they are, the request under way is given up. The three buttons are
// disabled until the run ends; closing the window stops the run and waits
// for its worker, which gives up its request at once.
class ProfileController : public QObject {
    Q_OBJECT

public:
    // Finds its controls by name in `window` (the main window): the three
    // buttons, the limit boxes 编辑框_预测信息数量 and 编辑框_额外信息数量 and
    // the switch 单选框_显示扩展信息1 ("提示后强制进行").
    explicit ProfileController(QWidget& window);
    ~ProfileController() override;

    // "显示扩展信息" on a list: the limits and their notices, then the
    // prediction pass and, when allowed, the extended pass.
    void runProfile(FundList& list);
    // "预测当日" on the ranking list.
    void runDayEstimate();
    // Stops the running pass, keeping what is filled.
    void cancel();

    bool isRunning() const { return job_.running(); }
    // The progress dialog while a run goes on, else nullptr.
    QProgressDialog* progressDialog() const { return progress_; }

Q_SIGNALS:
    // After the last notice of a run, or right after a cancel.
    void runFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    struct Job;
    struct Outcome;

private:
    void launch(FundList& list, FundProfile::RunPlan plan, bool dayEstimate);
    void applyRow(const std::shared_ptr<Job>& job, const ProfileRowUpdate& update);
    void showProgress(const std::shared_ptr<Job>& job, const ProfileProgress& progress);
    void predictionDone(const std::shared_ptr<Job>& job, const FundProfile::PredictionResult& result);
    void finish(const std::shared_ptr<Job>& job, const Outcome& outcome);
    void releaseJob();
    void setButtonsEnabled(bool enabled);

    QPointer<QWidget> window_;
    QPointer<QAbstractButton> rankingButton_;
    QPointer<QAbstractButton> myQueryButton_;
    QPointer<QAbstractButton> dayEstimateButton_;
    QPointer<QLineEdit> predictionLimit_;
    QPointer<QLineEdit> extendedLimit_;
    QPointer<QRadioButton> forceSwitch_;
    QPointer<QProgressDialog> progress_;
    WorkerJob<ProfileController, Job> job_{*this};
    bool starting_ = false;
};

} // namespace fs::gui
