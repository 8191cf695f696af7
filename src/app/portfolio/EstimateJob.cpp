#include "portfolio/EstimateJob.h"

#include "estimate/ListEstimates.h"
#include "estimate/QuoteAnswer.h"

#include <QMetaObject>

#include <cstdio>

namespace fs::gui {

namespace {

std::map<std::string, double> ServiceChangesOf(const portfolio::EstimateChanges& changes) {
    std::map<std::string, double> services;
    for (const auto& [code, change] : changes) {
        double value = 0;
        if (change && estimate::StrictNumber(*change, value)) {
            services[code] = value;
        }
    }
    return services;
}

std::string FixedText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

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
    // Funds the service left without an estimate get the holdings estimate;
    // the service's own answers go into the ledger with it.
    auto round = std::make_shared<estimate::EstimateRound>();
    if (!cancelled_.load()) {
        *round = RunListEstimates(codes_, ServiceChangesOf(*changes), &cancelled_);
        for (const estimate::FundEstimate& fund : round->funds) {
            std::optional<std::string>& change = (*changes)[fund.code];
            if (!change && fund.change && fund.source != estimate::EstimateMethod::Service) {
                change = FixedText(*fund.change);
            }
        }
    }
    // Handed over on the job's own thread: the answers are read there only.
    QMetaObject::invokeMethod(
        this,
        [this, changes, round] {
            changes_ = std::move(*changes);
            round_ = std::move(*round);
            Q_EMIT finished();
        },
        Qt::QueuedConnection);
}

} // namespace fs::gui
