#pragma once

#include "cloud/CloudClient.h"
#include "cloud/CloudWatch.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

namespace fs::gui {

// The window's cloud connection. Every call to the database runs on the
// service's own thread, one after the other; results come back to the UI
// thread. The window therefore never waits on the network.
class CloudService : public QObject {
    Q_OBJECT

public:
    explicit CloudService(QObject* parent = nullptr);
    ~CloudService() override;

    // Runs `job` on the cloud thread, then `done` with its result on the UI
    // thread, unless `context` is gone by then.
    template <typename Result>
    void run(QObject* context, std::function<Result(CloudClient&)> job, std::function<void(Result)> done) {
        post([this, client = client_, job = std::move(job), context = QPointer<QObject>(context),
              done = std::move(done)]() mutable {
            auto result = std::make_shared<Result>(job(*client));
            QMetaObject::invokeMethod(
                this,
                [this, context, done = std::move(done), result] {
                    // After closing, answers (calls given up, mostly) are dropped.
                    if (context && !shutDown_) {
                        done(std::move(*result));
                    }
                },
                Qt::QueuedConnection);
        });
    }

    // Connects in the background (closing the connection first); the
    // process-wide handle follows, then connectionChanged. A connection that
    // fails is tried again later (see CloudClient), and a check on a thread
    // of its own keeps status() current from then on.
    void connectTo(const CloudSettings& settings);
    // A server is set up and the connection was asked for (it may be away).
    bool isConnected() const { return connected_; }
    QString lastConnectError() const { return lastError_; }
    // What is known about the connection now; never waits.
    CloudLinkStatus status() const { return client_->Status(); }

    // The client itself, for a thread of its own (the upload sender).
    std::shared_ptr<CloudClient> client() const { return client_; }

    // Gives up the call in progress (see CloudClient::Abandon), closes the
    // connection and ends the cloud thread: a tenth of a second at most,
    // whatever the server does. Called once, at closing.
    void shutdown();

Q_SIGNALS:
    void connectionChanged(bool connected, const QString& error);

private:
    void post(std::function<void()> work);

    std::shared_ptr<CloudClient> client_;
    std::unique_ptr<CloudWatch> watch_; // from the first connect on
    QThread thread_;
    QObject* worker_ = nullptr; // lives on thread_, deleted when it ends
    bool connected_ = false;
    QString lastError_;
    bool shutDown_ = false;
};

} // namespace fs::gui
