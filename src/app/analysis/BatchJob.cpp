/*
 * Runs one request batch at a time on a WorkerJob thread and shows a QProgressDialog for it. start
 * opens the dialog and hands the work a RequestBatch; the batch's progress reports and its final
 * apply step are posted back to the UI thread as showProgress and finish. A cancel, the dialog's
 * cancel button and the window closing all release the worker, and finish drops any result whose
 * state is no longer the worker's current one. Both paths close the dialog and emit finished.
 */
#include "analysis/BatchJob.h"

#include "shell/JobProgress.h"

#include <QEvent>

namespace fs::gui {

// What the worker and the job share (see WorkerJob).
struct BatchJob::State : WorkerJobState<BatchJob> {};

BatchJob::BatchJob(QWidget& dialogParent, QString title, QObject* parent)
    : QObject(parent), dialogParent_(&dialogParent), title_(std::move(title)) {
    // The filter sits on the top-level window, so that window's Close event is what stops the
    // batch.
    if (QWidget* window = dialogParent.window()) {
        window->installEventFilter(this);
    }
}

// The job helper stops and joins the worker.
BatchJob::~BatchJob() = default;

bool BatchJob::eventFilter(QObject* watched, QEvent* event) {
    // Cancel runs first so the dialog closes and finished is emitted, then stop waits for the
    // worker.
    if (event->type() == QEvent::Close && dialogParent_ && watched == dialogParent_->window()) {
        cancel();
        worker_.stop();
    }
    return QObject::eventFilter(watched, event);
}

bool BatchJob::start(Work work) {
    if (isRunning()) {
        return false;
    }
    auto state = std::make_shared<State>();

    QProgressDialog* dialog = OpenJobProgress(dialogParent_, QStringLiteral("批量请求进度"), title_);
    // A 0..0 range shows a busy bar until the first progress report gives a total.
    dialog->setRange(0, 0);
    dialog->setLabelText(QStringLiteral("正在连接……"));
    connect(dialog, &QProgressDialog::canceled, this, &BatchJob::cancel);
    dialog_ = dialog;
    dialog->show();

    const bool started = worker_.start(state, [work = std::move(work)](const std::shared_ptr<State>& state) {
        RequestBatch batch;
        // The work polls the shared stopped flag through this pointer.
        batch.cancel = &state->stopped;
        batch.progress = [state](int done, int total, const std::string& item) {
            const QString text = QString::fromStdString(item);
            state->post([done, total, text](BatchJob& job) { job.showProgress(done, total, text); });
        };
        std::function<void()> apply = work(batch);
        state->post([state, apply = std::move(apply)](BatchJob& job) { job.finish(state, apply); });
    });
    // When the worker does not start, finish runs with no apply step so the dialog is closed
    // again.
    if (!started) {
        finish(state, {});
        return false;
    }
    return true;
}

void BatchJob::showProgress(int done, int total, const QString& item) {
    // Reports that arrive after a cancel find the job no longer running and are dropped.
    if (!dialog_ || !isRunning()) {
        return;
    }
    dialog_->setRange(0, total);
    dialog_->setValue(done);
    // The item about to be fetched is shown one-based: done 0 with total 5 reads "title：1 / 5
    // item".
    dialog_->setLabelText(QStringLiteral("%1：%2 / %3  %4").arg(title_).arg(done + 1).arg(total).arg(item));
}

void BatchJob::cancel() {
    if (!isRunning()) {
        return;
    }
    // The request under way gives up; nothing of the batch is applied.
    worker_.release();
    closeDialog();
    Q_EMIT finished();
}

void BatchJob::finish(const std::shared_ptr<State>& state, const std::function<void()>& apply) {
    // A batch cancelled earlier was already released, so its late finish fails this check and its
    // results are never applied.
    if (!worker_.isCurrent(state)) {
        return;
    }
    // The worker is released before apply, so the job reports not running while the results are
    // applied and when finished fires.
    worker_.release();
    closeDialog();
    if (apply) {
        apply();
    }
    Q_EMIT finished();
}

void BatchJob::closeDialog() {
    CloseJobProgress(dialog_);
}

} // namespace fs::gui
