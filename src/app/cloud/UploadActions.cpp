/*
 * Gates and runs the timed cloud upload. A code typed into 编辑框_定时上传密码 is checked against the one
 * read from the settings file, then a fresh market download is started. When that download signals
 * it has finished, the upload statements queued since the last upload, together with the saved
 * backlog, are sent on a worker thread. The thread reports progress to a label through queued
 * calls. When it finishes, it writes a result line to the server-monitor box. A timer, which
 * updateUploadTimer starts or stops from the interval box, drives uploadTimerTick, and
 * UploadTimerTick decides on which ticks the gate is tried.
 */
#include "cloud/CloudFeatures.h"

#include "cloud/CloudPageTexts.h"
#include "cloud/CloudService.h"
#include "cloud/CloudUpload.h"
#include "cloud/UploadBacklog.h"
#include "download/DownloadController.h"
#include "platform/DataDirectory.h"
#include "platform/ServiceAddresses.h"
#include "shell/AppContext.h"
#include "toolkit/DateTimeFormat.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QThread>
#include <QTimer>

namespace fs::gui {

namespace {

std::string Now() {
    return FormatDateTime();
}

} // namespace

void CloudFeatures::appendServerLog(const std::string& line) {
    if (auto* box = find<QPlainTextEdit>(u"编辑框_服务器监控")) {
        AppendToBox(*box, line);
    }
}

void CloudFeatures::uploadGate() {
    const auto* codeBox = find<QLineEdit>(u"编辑框_定时上传密码");
    // A missing code box counts as an empty code.
    const std::string typed = codeBox ? codeBox->text().toStdString() : std::string();
    if (UploadAccessGranted(typed, CloudUploadCode(DataFilePath(kSettingsFileName)))) {
        uploadRun();
    }
}

void CloudFeatures::uploadRun() {
    auto* download = window_.findChild<DownloadController*>();
    // Returns while a download or an upload is under way, or while an earlier run still waits for
    // its download, so a timer tick can never stack a second chain on the first.
    if (download == nullptr || download->isRunning() || uploadWaitingForDownload_ || isUploading() ||
        shutDown_) {
        return;
    }
    appendServerLog(UploadStartLogLine(Now()));
    // Set before startDownload, so a tick arriving in the meantime returns above.
    uploadWaitingForDownload_ = true;
    // The connection is held in a shared_ptr so the lambda can disconnect itself; without that,
    // every later download, a user's click included, would start another upload.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(download, &DownloadController::downloadFinished, this, [this, connection](int) {
        disconnect(*connection);
        uploadWaitingForDownload_ = false;
        appendServerLog(UploadReadyLogLine(Now()));
        startUploadSender();
    });
    download->startDownload();
}

void CloudFeatures::startUploadSender() {
    // What the downloads queued since the last upload, after what earlier
    // uploads could not deliver.
    std::vector<std::string> statements = AppContext::Instance().uploads().takeAll();
    const std::string backlog = UploadBacklogPath();
    // With nothing queued and no backlog on disk, no thread is started.
    if (shutDown_ || (statements.empty() && LoadUploadBacklog(backlog).empty())) {
        return;
    }
    if (uploadThread_) {
        // Waits for the previous thread to end before reset replaces it.
        uploadThread_->wait();
    }
    // Cleared so that a stop request left from an earlier run does not end this one; RunUpload
    // polls it by address.
    stopUpload_ = false;
    // Written by the worker and read by the finished handler, which runs only after the thread has
    // ended.
    auto outcome = std::make_shared<UploadOutcome>();
    uploadThread_.reset(QThread::create(
        [this, client = service_->client(), statements = std::move(statements), backlog, outcome]() mutable {
            *outcome = RunUpload(
                *client, std::move(statements), backlog,
                [this](const UploadStep& step) {
                    // The step callback runs on the worker thread; the queued call moves the label
                    // update onto this object's thread.
                    QMetaObject::invokeMethod(
                        this,
                        [this, step] {
                            if (auto* label = find<QLabel>(u"透明标签_获取提示1")) {
                                label->setText(QString::fromStdString(UploadProgressText(step)));
                            }
                        },
                        Qt::QueuedConnection);
                },
                &stopUpload_);
        }));
    uploadThread_->setObjectName(QStringLiteral("cloud-upload"));
    connect(uploadThread_.get(), &QThread::finished, this, [this, outcome] {
        if (!shutDown_) {
            appendServerLog(UploadDoneLogLine(Now(), *outcome));
        }
    });
    uploadThread_->start();
}

void CloudFeatures::updateUploadTimer() {
    auto* timer = pages_.findChild<QTimer*>(QStringLiteral("时钟_上传间隔"));
    const auto* interval = find<QLineEdit>(u"编辑框_上传间隔");
    if (timer == nullptr || interval == nullptr) {
        return;
    }
    if (UploadTimerWanted(interval->text().toStdString())) {
        if (!timer->isActive()) {
            timer->start(kUploadTimerPeriodMs);
        }
    } else {
        timer->stop();
        // Resetting the counter makes the next start count ticks from zero.
        uploadCounter_ = 0;
    }
}

void CloudFeatures::uploadTimerTick() {
    const auto* interval = find<QLineEdit>(u"编辑框_上传间隔");
    if (interval != nullptr && UploadTimerTick(uploadCounter_, interval->text().toStdString())) {
        uploadGate();
    }
}

} // namespace fs::gui
