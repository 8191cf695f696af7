#include "analysis/BatchJob.h"

#include "shell/JobProgress.h"
#include "shell/WorkerMailbox.h"

#include <QMetaObject>

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

namespace fs::gui {

// What the worker and the job share; the worker reaches the job only
// through the mailbox.
struct BatchJob::State : WorkerMailbox<BatchJob> {
    std::atomic<bool> cancel{false};
};

BatchJob::BatchJob(QWidget& dialogParent, QString title, QObject* parent)
    : QObject(parent), dialogParent_(&dialogParent), title_(std::move(title)) {}

BatchJob::~BatchJob() {
    if (state_) {
        state_->cancel = true;
        state_->letGo();
    }
}

bool BatchJob::start(Work work) {
    if (isRunning()) {
        return false;
    }
    auto state = std::make_shared<State>();
    state->setOwner(this);
    state_ = state;

    QProgressDialog* dialog = OpenJobProgress(dialogParent_, QStringLiteral("批量请求进度"), title_);
    dialog->setRange(0, 0);
    dialog->setLabelText(QStringLiteral("正在连接……"));
    connect(dialog, &QProgressDialog::canceled, this, &BatchJob::cancel);
    dialog_ = dialog;
    dialog->show();

    RequestBatch batch;
    batch.cancel = &state->cancel;
    batch.progress = [state](int done, int total, const std::string& item) {
        const QString text = QString::fromStdString(item);
        state->post([done, total, text](BatchJob& job) { job.showProgress(done, total, text); });
    };
    try {
        std::thread([state, batch, work = std::move(work)] {
            std::function<void()> apply = work(batch);
            state->post([state, apply = std::move(apply)](BatchJob& job) { job.finish(state, apply); });
        }).detach();
    } catch (const std::system_error&) {
        finish(state, {});
        return false;
    }
    return true;
}

void BatchJob::showProgress(int done, int total, const QString& item) {
    if (!dialog_ || !state_ || state_->cancel) {
        return;
    }
    dialog_->setRange(0, total);
    dialog_->setValue(done);
    dialog_->setLabelText(QStringLiteral("%1：%2 / %3  %4").arg(title_).arg(done + 1).arg(total).arg(item));
}

void BatchJob::cancel() {
    if (!state_) {
        return;
    }
    // The request under way may take until its timeout to give up; the
    // window does not wait for it, and what it brings is dropped.
    state_->cancel = true;
    state_->letGo();
    state_.reset();
    closeDialog();
    Q_EMIT finished();
}

void BatchJob::finish(const std::shared_ptr<State>& state, const std::function<void()>& apply) {
    if (state != state_) {
        return;
    }
    state_->letGo();
    state_.reset();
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
