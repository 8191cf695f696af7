/*
 * Runs the profile passes (prediction, then extended information) or the day-estimate pass over a
 * fund list on a worker thread, started by three buttons. launch copies the rows into a shared
 * Job, opens a progress dialog and starts the worker. The worker posts row updates, progress,
 * tooltips, the prediction result and the final outcome back to the controller. Each posted step
 * first checks job_.isCurrent, so a cancelled or replaced run changes nothing. After each
 * ShowNotice the code rechecks a QPointer to itself before touching its members.
 */
#include "profiles/ProfileController.h"
#include "estimate/EstimateTips.h"
#include "estimate/ListEstimates.h"
#include "shell/JobProgress.h"

#include "shell/AppContext.h"
#include "shell/NoticePopup.h"
#include "shell/Utf8Text.h"

#include "fund/FundScoring.h"
#include "fund/profile/EastmoneyProfile.h"
#include "fund/profile/RankHistory.h"
#include "fund/profile/ServiceReader.h"
#include "lists/FundList.h"
#include "lists/FundListColumns.h"

#include <QEvent>
#include <QMetaObject>

#include <functional>

namespace fs::gui {

namespace {

// Display times in milliseconds for the notices below; the summary-failed notice is the shortest.
constexpr int kStartNoticeMs = 2000;
constexpr int kSummaryFailedNoticeMs = 500;
constexpr int kServiceNoticeMs = 2000;
constexpr int kScriptErrorNoticeMs = 1000;
constexpr int kFinishedNoticeMs = 2000;

// For example, the Extended stage with 3 of 40 done gives the extended-information prefix followed
// by "3 / 40".
QString StageLabel(const ProfileProgress& progress) {
    const QString counted = QStringLiteral("%1 / %2").arg(progress.done).arg(progress.total);
    switch (progress.stage) {
    case ProfileStage::Prediction:
        return QStringLiteral("正在读取预测信息：") + counted;
    case ProfileStage::Extended:
        return QStringLiteral("正在读取扩展信息：") + counted;
    case ProfileStage::DayEstimate:
        return QStringLiteral("正在读取当日涨幅：") + counted;
    }
    // A stage value outside the switch gets only the bare count.
    return counted;
}

} // namespace

// What one run ends with.
struct ProfileController::Outcome {
    // Selects which results finish reads: the day-estimate result, or the prediction and extended
    // results.
    bool dayEstimate = false;
    // True only when the extended pass really ran; extended holds defaults otherwise.
    bool extendedRan = false;
    FundProfile::PredictionResult prediction;
    FundProfile::ExtendedResult extended;
    FundProfile::DayEstimateResult day;
};

// What the worker thread and the controller share (see WorkerJob).
struct ProfileController::Job : WorkerJobState<ProfileController> {
    // Rows are copied on the UI thread in launch, so the worker never reads the list itself.
    std::vector<ProfileRow> rows;
    ProfileServices services;
    // launch always overwrites this; day-estimate runs pass Nothing, and the worker does not read
    // it in that branch.
    FundProfile::RunPlan plan = FundProfile::RunPlan::BothPasses;
    bool dayEstimate = false;
    FundList* list = nullptr; // UI thread only
};

// Controls are found by object name; any missing one stays null and unconnected. The two profile
// buttons run on different lists. The event filter on the window catches its close.
ProfileController::ProfileController(QWidget& window) : QObject(&window), window_(&window) {
    rankingButton_ = window.findChild<QAbstractButton*>(QStringLiteral("按钮_预测1"));
    myQueryButton_ = window.findChild<QAbstractButton*>(QStringLiteral("按钮_预测2"));
    dayEstimateButton_ = window.findChild<QAbstractButton*>(QStringLiteral("按钮38"));
    predictionLimit_ = window.findChild<QLineEdit*>(QStringLiteral("编辑框_预测信息数量"));
    extendedLimit_ = window.findChild<QLineEdit*>(QStringLiteral("编辑框_额外信息数量"));
    forceSwitch_ = window.findChild<QRadioButton*>(QStringLiteral("单选框_显示扩展信息1"));
    AppContext& context = AppContext::Instance();
    if (rankingButton_) {
        connect(rankingButton_, &QAbstractButton::clicked, this,
                [this, &context] { runProfile(context.rankingList()); });
    }
    if (myQueryButton_) {
        connect(myQueryButton_, &QAbstractButton::clicked, this,
                [this, &context] { runProfile(context.myQueryList()); });
    }
    if (dayEstimateButton_) {
        // The day estimate always runs on the ranking list.
        connect(dayEstimateButton_, &QAbstractButton::clicked, this, &ProfileController::runDayEstimate);
    }
    window.installEventFilter(this);
}

// The job helper stops and joins the worker.
ProfileController::~ProfileController() = default;

// On close, a running run is cancelled and the worker is stopped. The event is always passed on to
// the base filter, so the close itself goes ahead.
bool ProfileController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close) {
        if (isRunning()) {
            cancel();
        }
        // A worker may wait on the cloud for its rank lookup (also one let go
        // by an earlier 取消): that call gives up, so the join is short.
        AbandonRankHistoryQuery();
        job_.stop();
    }
    return QObject::eventFilter(watched, event);
}

// QPointers are read into raw pointers for the loop; buttons already destroyed are skipped.
void ProfileController::setButtonsEnabled(bool enabled) {
    for (QAbstractButton* button :
         {rankingButton_.data(), myQueryButton_.data(), dayEstimateButton_.data()}) {
        if (button != nullptr) {
            button->setEnabled(enabled);
        }
    }
}

// starting_ covers the stretch in which a notice is shown before launch, so a second click during
// it is ignored.
void ProfileController::runProfile(FundList& list) {
    if (isRunning() || starting_) {
        return;
    }
    // The limit boxes keep their form texts when a box is missing.
    const std::string prediction = predictionLimit_ ? predictionLimit_->text().toStdString() : "300";
    const std::string extended = extendedLimit_ ? extendedLimit_->text().toStdString() : "100";
    const bool force = forceSwitch_ && forceSwitch_->isChecked();
    const FundProfile::RunDecision decision =
        FundProfile::PlanRun(list.rowCount(), prediction, extended, force);
    // A plan of Nothing shows the decision's notice and leaves the buttons enabled.
    if (decision.plan == FundProfile::RunPlan::Nothing) {
        ShowNotice(decision.noticeMs, Q(decision.notice), decision.noticeSound);
        return;
    }
    // Buttons are disabled before the notice so no run can start while it is shown.
    starting_ = true;
    setButtonsEnabled(false);
    const QPointer<ProfileController> self(this);
    if (!decision.notice.empty()) {
        ShowNotice(decision.noticeMs, Q(decision.notice), decision.noticeSound);
        // The controller may be gone once the notice returns; nothing of it is touched then.
        if (!self) {
            return;
        }
    }
    starting_ = false;
    // A window hidden meanwhile gets its buttons back and no run.
    if (window_ && !window_->isVisible()) {
        setButtonsEnabled(true);
        return;
    }
    launch(list, decision.plan, false);
    ShowNotice(kStartNoticeMs, Q(kProfileStartText), 0);
}

// Skips PlanRun: no limits, no force switch and no start notice.
void ProfileController::runDayEstimate() {
    if (isRunning() || starting_) {
        return;
    }
    setButtonsEnabled(false);
    launch(AppContext::Instance().rankingList(), FundProfile::RunPlan::Nothing, true);
}

// The Job holds its own copy of the rows and services, so edits to the list or the settings during
// the run do not reach the worker.
void ProfileController::launch(FundList& list, FundProfile::RunPlan plan, bool dayEstimate) {
    auto job = std::make_shared<Job>();
    job->rows = FundProfile::ProfileRows(list);
    job->services = ProfileServices::FromSettings();
    job->plan = plan;
    job->dayEstimate = dayEstimate;
    job->list = &list;

    QProgressDialog* dialog =
        OpenJobProgress(window_, QStringLiteral("扩展信息进度"),
                        dayEstimate ? QStringLiteral("预测当日") : QStringLiteral("显示扩展信息"));
    // Rows count here; showProgress resets the range to each stage's own total.
    dialog->setRange(0, static_cast<int>(job->rows.size()));
    dialog->setValue(0);
    dialog->setLabelText(StageLabel({dayEstimate ? ProfileStage::DayEstimate : ProfileStage::Prediction, 0,
                                     static_cast<int>(job->rows.size())}));
    // Cancelling the dialog cancels the whole run, not just the request under way.
    connect(dialog, &QProgressDialog::canceled, this, &ProfileController::cancel);
    progress_ = dialog;
    dialog->show();

    TableStore* tables = &AppContext::Instance().tables(); // lives as long as the process
    // The lambda runs on the worker thread and touches only the job, the reader and the tables.
    // Every UI change goes through job->post to the controller.
    const bool started = job_.start(job, [tables](const std::shared_ptr<Job>& job) {
        ProfileMonitor monitor;
        // Passes poll this flag to give up early.
        monitor.cancelled = [job] { return job->stopped.load(); };
        monitor.rowDone = [job](const ProfileRowUpdate& update) {
            job->post([job, update](ProfileController& controller) { controller.applyRow(job, update); });
        };
        monitor.progress = [job](const ProfileProgress& progress) {
            job->post(
                [job, progress](ProfileController& controller) { controller.showProgress(job, progress); });
        };
        ServiceReader reader;
        Outcome outcome;
        outcome.dayEstimate = job->dayEstimate;
        if (job->dayEstimate) {
            outcome.day = FundProfile::DayEstimate(job->rows, job->services, reader, monitor);
        } else {
            // Read on the worker thread from the shared tables, one value per row.
            const std::vector<std::string> sevenths = FundProfile::SeventhReturns(*tables, job->rows);
            // Where the valuation service gives nothing, the holdings estimate.
            auto estimates = std::make_shared<ProfilePassEstimates>(job->rows, &job->stopped);
            // Rows the service leaves empty are asked of the holdings estimate.
            monitor.fallbackChange = [estimates](const ProfileRow& row) { return estimates->fallback(row); };
            // Replaces the plain rowDone above, so the estimates see every row before it is
            // forwarded.
            monitor.rowDone = [job, estimates](const ProfileRowUpdate& update) {
                estimates->noteRow(update);
                job->post([job, update](ProfileController& controller) { controller.applyRow(job, update); });
            };
            outcome.prediction =
                FundProfile::PredictionPass(job->rows, sevenths, job->services, reader, monitor);
            // Tooltips are posted ahead of predictionDone and applied only while this run is
            // current and has a list.
            job->post([job, tips = estimates->finish()](ProfileController& controller) {
                if (controller.job_.isCurrent(job) && job->list != nullptr) {
                    EstimateTips::Instance().setColumns(*job->list, FundListColumns::Instance().estimateToday,
                                                        FundListColumns::Instance().code);
                    EstimateTips::Instance().setTips(*job->list, tips);
                }
            });
            // Posted before the extended pass begins, so its notice can show while that pass still
            // runs.
            job->post([job, result = outcome.prediction](ProfileController& controller) {
                controller.predictionDone(job, result);
            });
            // The extended pass runs only for BothPasses and only when the prediction pass was not
            // cancelled.
            if (job->plan == FundProfile::RunPlan::BothPasses && !outcome.prediction.cancelled) {
                outcome.extendedRan = true;
                outcome.extended = FundProfile::ExtendedPass(job->rows, job->services, reader, monitor);
            }
        }
        job->post([job, outcome](ProfileController& controller) { controller.finish(job, outcome); });
    });
    // When no worker starts, finish gets a default Outcome whose flags are both false, so it shows
    // no notice.
    if (!started) {
        finish(job, Outcome{});
    }
}

// Updates from a released run are dropped.
void ProfileController::applyRow(const std::shared_ptr<Job>& job, const ProfileRowUpdate& update) {
    if (job_.isCurrent(job) && job->list != nullptr) {
        FundProfile::ApplyRowUpdate(*job->list, update);
    }
}

// The label and range follow the stage the worker is in; a closed dialog ignores further progress.
void ProfileController::showProgress(const std::shared_ptr<Job>& job, const ProfileProgress& progress) {
    if (!job_.isCurrent(job) || !progress_) {
        return;
    }
    progress_->setRange(0, progress.total);
    progress_->setValue(progress.done);
    progress_->setLabelText(StageLabel(progress));
}

// A cancelled result shows nothing. An unreadable summary takes precedence over the no-estimate
// notice.
void ProfileController::predictionDone(const std::shared_ptr<Job>& job,
                                       const FundProfile::PredictionResult& result) {
    if (!job_.isCurrent(job) || result.cancelled) {
        return;
    }
    if (result.summaryUnreadable) {
        ShowNotice(kSummaryFailedNoticeMs, Q(SummaryFailedNotice(result.unreadableCodes)), 0);
    } else if (result.valuationsAsked > 0 && result.estimates == 0) {
        // Once for the whole list, however many rows went without.
        ShowNotice(kServiceNoticeMs, Q(kProfileNoEstimateText), 2);
    }
}

// Does nothing when idle. After releaseJob, every step the run still posts fails isCurrent and is
// ignored.
void ProfileController::cancel() {
    if (!isRunning()) {
        return;
    }
    // The request under way gives up; nothing more of the run is applied.
    releaseJob();
    setButtonsEnabled(true);
    Q_EMIT runFinished();
}

// Releasing makes isCurrent false for the old job before the dialog closes.
void ProfileController::releaseJob() {
    job_.release();
    CloseJobProgress(progress_);
}

// An outcome from a run no longer current is ignored, which covers runs already cancelled.
void ProfileController::finish(const std::shared_ptr<Job>& job, const Outcome& outcome) {
    if (!job_.isCurrent(job)) {
        return;
    }
    releaseJob();
    setButtonsEnabled(true);
    const QPointer<ProfileController> self(this);
    if (outcome.dayEstimate) {
        // The empty-result notice is shown only when there were rows to estimate.
        if (!job->rows.empty() && outcome.day.written == 0) {
            ShowNotice(kServiceNoticeMs, Q(kDayEstimateNothingText), 2);
        }
    } else if (outcome.extendedRan) {
        if (outcome.extended.malformedScripts > 0) {
            ShowNotice(kScriptErrorNoticeMs,
                       Q(EastmoneyProfile::MissingStatementsNotice(outcome.extended.missingStatements)), 2);
        }
        // Rechecked because the script-error notice above may outlive the controller. The market
        // index is updated only when the extended pass completed.
        if (self && outcome.extended.complete()) {
            FundScoring::UpdateMarketIndex(AppContext::Instance().rankingList());
            ShowNotice(kFinishedNoticeMs, Q(kProfileFinishedText), 1);
        }
    }
    // runFinished is emitted only while the controller still exists.
    if (self) {
        Q_EMIT runFinished();
    }
}

} // namespace fs::gui
