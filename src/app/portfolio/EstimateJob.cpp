#include "portfolio/EstimateJob.h"

#include <QMetaObject>

#include <system_error>

namespace fs::gui {

EstimateJob::EstimateJob(std::vector<std::string> codes, QObject* parent)
    : QObject(parent), codes_(std::move(codes)) {}

EstimateJob::~EstimateJob() {
    cancel();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void EstimateJob::start() {
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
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
