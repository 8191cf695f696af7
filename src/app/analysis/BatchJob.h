#pragma once

#include "shell/WorkerJob.h"

#include "analysis/RequestBatch.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace fs::gui {

// Runs a batch of web requests on a worker thread while the window stays
// responsive: a progress dialog counts the requests and its "取消" button
// stops the batch at once: no further request starts and nothing of the
// batch is applied, and the request under way gives up. A batch that runs to
// its end has its results applied on the UI thread. Closing the window (or
// the job going) stops the batch and waits for its worker, a poll tick.
class BatchJob : public QObject {
    Q_OBJECT

public:
    // Runs on the worker with the batch to report to; gives the work that
    // applies its results on the UI thread.
    using Work = std::function<std::function<void()>(const RequestBatch& batch)>;

    // The dialog appears over `dialogParent`, titled `title`.
    BatchJob(QWidget& dialogParent, QString title, QObject* parent);
    ~BatchJob() override;

    // False, and nothing started, while another batch of this job runs.
    bool start(Work work);
    bool isRunning() const { return worker_.running(); }
    void cancel();
    QProgressDialog* progressDialog() const { return dialog_; }

Q_SIGNALS:
    // After the results were applied, or right after a cancel.
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct State;
    void showProgress(int done, int total, const QString& item);
    void finish(const std::shared_ptr<State>& state, const std::function<void()>& apply);
    void closeDialog();

    QPointer<QWidget> dialogParent_;
    QString title_;
    QPointer<QProgressDialog> dialog_;
    WorkerJob<BatchJob, State> worker_{*this};
};

} // namespace fs::gui
