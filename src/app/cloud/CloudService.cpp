#include "cloud/CloudService.h"

#include "shell/AppContext.h"

#include "cloud/CloudPopularity.h"

#include "fund/profile/RankHistory.h"
#include <chrono>

namespace fs::gui {

namespace {

// The profile passes ask for rank drifts from their own thread; the client
// serves calls one at a time, so they may use it directly. Their closing
// gives the client up, as the window's closing does anyway.
void InstallRankHistoryQuery(const std::shared_ptr<CloudClient>& client) {
    if (!client) {
        SetRankHistoryQuery({});
        return;
    }
    SetRankHistoryQuery([client](std::string_view code) { return CloudRankHistory(*client, code); },
                        [client] { client->Abandon(); });
}

} // namespace

CloudService::CloudService(QObject* parent) : QObject(parent), client_(std::make_shared<CloudClient>()) {
    thread_.setObjectName(QStringLiteral("cloud"));
    worker_ = new QObject(); // deleted by the thread's finished signal
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
}

CloudService::~CloudService() {
    shutdown();
}

void CloudService::post(std::function<void()> work) {
    if (shutDown_) {
        return;
    }
    QMetaObject::invokeMethod(worker_, std::move(work), Qt::QueuedConnection);
}

void CloudService::connectTo(const CloudSettings& settings) {
    struct Answer {
        bool open = false;
        bool wanted = false;
        std::string address;
        std::string error;
    };
    const std::chrono::milliseconds checkPeriod = settings.timeouts.checkPeriod;
    run<Answer>(
        this,
        [settings](CloudClient& client) {
            Answer answer;
            answer.open = client.Open(settings);
            answer.wanted = client.IsOpen();
            answer.address = client.ClientAddress();
            answer.error = answer.open ? std::string() : client.LastError();
            return answer;
        },
        [this, checkPeriod](Answer answer) {
            if (shutDown_) {
                return;
            }
            // A server that did not answer this time is tried again later: the
            // features keep the handle and fail at once meanwhile.
            connected_ = answer.wanted;
            AppContext& context = AppContext::Instance();
            context.setCloudHandle(connected_ ? 1 : 0);
            context.setCloudClientAddress(answer.address);
            lastError_ = QString::fromStdString(answer.error);
            InstallRankHistoryQuery(connected_ ? client_ : nullptr);
            watch_.reset();
            if (connected_) {
                watch_ = std::make_unique<CloudWatch>(client_, checkPeriod);
            }
            Q_EMIT connectionChanged(answer.open, lastError_);
        });
}

void CloudService::shutdown() {
    if (shutDown_) {
        return;
    }
    // The job in progress gives up its call at once, and so does the check:
    // nothing below waits on the server.
    client_->Abandon();
    watch_.reset();
    // The close runs after the job in progress; then the thread ends.
    QMetaObject::invokeMethod(
        worker_,
        [client = client_] {
            client->Close();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    shutDown_ = true;
    thread_.wait();
    connected_ = false;
    InstallRankHistoryQuery(nullptr);
    AppContext::Instance().setCloudHandle(0);
    AppContext::Instance().setCloudClientAddress({});
}

} // namespace fs::gui
