#pragma once

#include "cloud/CloudChat.h"
#include "cloud/CloudSettings.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTabWidget>

#include <atomic>
#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QThread;
class QTimer;
class QWidget;

namespace fs::gui {

class CloudService;

// The cloud pages of the main window: the strategy buttons of 测试云, the chat
// of page 0, the popularity ranking and its recording, the rank upload and
// the connection group of the settings page. Connects in the background at
// start-up. Owned by the main window.
class CloudFeatures : public QObject {
    Q_OBJECT

public:
    CloudFeatures(QWidget& window, QTabWidget& pages);
    ~CloudFeatures() override;

    CloudService& service() { return *service_; }

    // The main window's one-second clock while page 0 is shown.
    void clockTick();
    // Closing: stops the upload and closes the connection.
    void shutdown();

    // For tests: the chat refreshes in flight are done, the upload sender
    // has ended.
    bool isChatRefreshing() const { return chatRefreshing_; }
    bool isUploading() const;

private:
    template <typename T> T* find(const char16_t* name) const {
        return pages_.findChild<T*>(QString::fromUtf16(name));
    }

    void connectFromSettings();
    void connectWithPassword(const QString& password);
    void onConnectClicked();
    void showConnectionState(bool connected, const QString& error);
    // The status label follows the connection every second.
    void followConnection();
    // Beside the password box: the keyring will not keep what is typed.
    void showPasswordNotKept();

    void runStrategy(const QString& button);

    void sendChat();
    void refreshChat();

    void fetchPopularity();
    void recordPopularity(const std::vector<std::string>& codes);

    void uploadGate();
    void uploadRun();
    void startUploadSender();
    void uploadTimerTick();
    void updateUploadTimer();
    void appendServerLog(const std::string& line);

    QWidget& window_;
    QTabWidget& pages_;
    std::unique_ptr<CloudService> service_;
    CloudSettings settings_;
    bool connectStarted_ = false;
    bool connecting_ = false; // the first answer of a connect is still to come
    bool chatRefreshing_ = false;
    ChatFailureLines chatFailures_;
    QString chatShown_; // the messages last put into the chat box
    int chatTicks_ = 0;
    std::int64_t uploadCounter_ = 0;
    bool uploadWaitingForDownload_ = false;
    std::unique_ptr<QThread> uploadThread_; // joined before it goes
    std::atomic<bool> stopUpload_{false};
    bool shutDown_ = false;
};

} // namespace fs::gui
