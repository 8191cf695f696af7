#include "portfolio/EstimateJob.h"

#include <QMetaObject>

namespace fs::gui {

EstimateJob::EstimateJob(std::vector<std::string> codes, QObject* parent)
    : QObject(parent), codes_(std::move(codes)) {}

EstimateJob::~EstimateJob() {
    cancel();
    thread_.joinAll();
}

void EstimateJob::start() {
    if (!thread_.start([this] { run(); })) {
        // No thread to spare: the round ends with no answers.
        QMetaObject::invokeMethod(this, &EstimateJob::finished, Qt::QueuedConnection);
    }
}

void EstimateJob::cancel() {
    cancelled_.store(true);
}

void EstimateJob::run() {
    auto changes = std::make_shared<portfolio::EstimateChanges>(
        portfolio::FetchEstimateChanges(codes_, &cancelled_, [this](int done) {
            QMetaObject::invokeMethod(
                this, [this, done] { Q_EMIT progressed(done); }, Qt::QueuedConnection);
        }));
    // Handed over on the job's own thread: the answers are read there only.
    QMetaObject::invokeMethod(
        this,
        [this, changes] {
            changes_ = std::move(*changes);
            Q_EMIT finished();
        },
        Qt::QueuedConnection);
}

} // namespace fs::gui
