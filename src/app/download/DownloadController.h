#pragma once

#include "shell/WorkerJob.h"

#include "fund/MarketDownload.h"
#include "history/DailyArchive.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

#include <memory>

namespace fs::gui {

// The download button "① 下载数据" of one main window: the start notice,
// DownloadMarket on a worker thread, the closing notice and the refreshed
// date label.
//
// The window stays responsive meanwhile: a progress dialog shows the
// download busy while it fetches and counts the funds while it rates them,
// and its "取消" button stops the download up to the moment it starts
// writing the tables; a stopped or failed download leaves both tables as
// they were. The download and ranking buttons are disabled until the
// sequence ends. Closing the window stops the download the same way and
// waits for its worker: the request under way gives up at once, and tables
// being written are finished first.
class DownloadController : public QObject {
    Q_OBJECT

public:
    // Finds its controls by name in `window` (the main window): the buttons
    // 按钮_下载数据 and 按钮_得分排序, the fund-type selector 组合框1, the
    // cap controls of the settings page and the label 透明标签_数据日期提示.
    explicit DownloadController(QWidget& window);
    ~DownloadController() override;

    // The button sequence; nothing while a download runs.
    void startDownload();
    // Stops the running download unless it is already writing the tables.
    void cancelDownload();
    bool isRunning() const { return job_.running(); }

    // What the download is to do, as the controls stand now: the selected
    // fund type, the cap of the settings page (a missing box counts with its
    // form default), the process-wide weights, the cloud handle and the
    // fund-list service address.
    MarketDownloadOptions currentOptions() const;
    // How much of the download the daily ranking archive keeps, from the
    // boxes 编辑框_每日榜存档数量 and 编辑框_每日榜存档天数 of the settings page.
    DailyArchiveSettings currentArchiveSettings() const;

    // The progress dialog while a download runs, else nullptr.
    QProgressDialog* progressDialog() const { return progress_; }

Q_SIGNALS:
    // After the last step of the sequence (or right after a cancel), with
    // the MarketDownloadStatus as a number.
    void downloadFinished(int status);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Job;

    void launch();
    void stopDownload(bool tellUser);
    void showProgress(const DownloadProgress& progress);
    void finish(const std::shared_ptr<Job>& job, const MarketDownloadResult& result);
    void endSequence(MarketDownloadStatus status);
    void releaseJob();
    void setButtonsEnabled(bool enabled);
    void refreshDateLabel();

    QPointer<QWidget> window_;
    QPointer<QAbstractButton> downloadButton_;
    QPointer<QAbstractButton> rankingButton_;
    QPointer<QComboBox> typeSelector_;
    QPointer<QLabel> dateLabel_;
    QPointer<QProgressDialog> progress_;
    WorkerJob<DownloadController, Job> job_{*this};
    bool starting_ = false;
    // The last parsed list, kept until the next download.
    JsonDocument lastList_;
};

} // namespace fs::gui
