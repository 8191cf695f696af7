#include "cloud/CloudService.h"

#include "shell/AppContext.h"

#include "cloud/CloudPopularity.h"
#include "fund/profile/RankHistory.h"

namespace fs::gui {

namespace {

// The profile passes ask for rank drifts from their own thread; the client
// serves calls one at a time, so they may use it directly.
void InstallRankHistoryQuery(std::shared_ptr<CloudClient> client) {
    if (!client) {
        SetRankHistoryQuery({});
        return;
    }
    SetRankHistoryQuery(
        [client = std::move(client)](std::string_view code) { return CloudRankHistory(*client, code); });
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
    run<std::pair<bool, std::string>>(
        this,
        [settings](CloudClient& client) {
            const bool open = client.Open(settings);
            return std::make_pair(open, open ? client.ClientAddress() : client.LastError());
        },
        [this](std::pair<bool, std::string> answer) {
            connected_ = answer.first;
            AppContext& context = AppContext::Instance();
            context.setCloudHandle(connected_ ? 1 : 0);
            context.setCloudClientAddress(connected_ ? answer.second : std::string());
            lastError_ = connected_ ? QString() : QString::fromStdString(answer.second);
            InstallRankHistoryQuery(connected_ ? client_ : nullptr);
            Q_EMIT connectionChanged(connected_, lastError_);
        });
}

void CloudService::shutdown() {
    if (shutDown_) {
        return;
    }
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
