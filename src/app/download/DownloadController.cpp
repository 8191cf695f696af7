/*
 * Runs one market download at a time for the main window. startDownload disables the download and
 * ranking buttons, shows the start notice and pumps events; launch then snapshots the options and
 * archive settings on the GUI thread and hands a Job to job_, whose worker runs
 * DownloadAndArchive. The worker posts progress and the final result back to the controller:
 * showProgress drives the progress dialog, and finish keeps the session's response and list,
 * queues the upload statements and shows a notice chosen by status. Cancelling and closing the
 * window go through the Job's DownloadCancellation. endSequence re-enables the buttons, refreshes
 * the date label and emits downloadFinished, which the cloud upload waits on.
 */
#include "download/DownloadController.h"
#include "shell/JobProgress.h"

#include "shell/AppContext.h"
#include "shell/MessageBoxes.h"
#include "shell/NoticePopup.h"
#include "shell/Utf8Text.h"

#include "fund/DownloadCancellation.h"
#include "fund/FundScoring.h"
#include "fund/FundTable.h"
#include "fund/MarketListEndpoints.h"
#include "history/DailyArchive.h"
#include "platform/ServiceAddresses.h"
#include "toolkit/NumberText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressDialog>

#include <functional>

namespace fs::gui {

namespace {

constexpr int kStartNoticeMs = 2000;
constexpr int kClosingNoticeMs = 2000;
constexpr int kFailureNoticeMs = 2000;
// After the start notice, events are pumped for this many milliseconds before launch runs.
constexpr int kPauseAfterNoticeMs = 10;

QString StartNoticeText() {
    return QStringLiteral(
        "正在下载数据，数据量大，请稍候~\r\n\r\n为什么不做多线程等优化，因为作者已经做了后台多线程，"
        "等几十种优化方式，\r\n得出的结论是：任何前台的动态、人性化体验，都影响性能。\r\n"
        "还是老实卡着吧，能快20-60秒呢！");
}

// Built from the fund count and the seconds formatted by FormatNumber, so the numbers follow that
// formatter's rules.
QString ClosingNoticeText(const MarketDownloadResult& result) {
    return QStringLiteral("使用高性能加载算法，加载完毕！\r\n\r\n从互联网上，共下载到： ") +
           QString::number(result.fundCount) + QStringLiteral(" 个基金数据。\r\n\r\n一共花费  ") +
           Q(FormatNumber(result.seconds)) + QStringLiteral("  秒。\r\n快点击[得分排序]试试看吧！");
}

// The cap boxes of the settings page, period by period.
constexpr const char16_t* kLimitBoxes[] = {u"编辑框_假业绩1", u"编辑框_假业绩2", u"编辑框_假业绩3",
                                           u"编辑框_假业绩4", u"编辑框_假业绩5", u"编辑框_假业绩6",
                                           u"编辑框_假业绩7"};
// In the same order as kLimitBoxes: entry i names the replacement box for the period whose cap box
// is kLimitBoxes[i].
constexpr const char16_t* kReplacementBoxes[] = {u"编辑框_假业绩11", u"编辑框_假业绩22", u"编辑框_假业绩33",
                                                 u"编辑框_假业绩44", u"编辑框_假业绩55", u"编辑框_假业绩66",
                                                 u"编辑框_假业绩77"};

} // namespace

// What the worker thread and the controller share (see WorkerJob).
struct DownloadController::Job : WorkerJobState<DownloadController> {
    // Snapshotted on the GUI thread before the worker starts, so the worker reads no widgets.
    MarketDownloadOptions options;
    DailyArchiveSettings archive;
    // Carries responseText into the download and, together with the parsed document, back out;
    // finish moves both out of it.
    MarketDownloadSession session;
    // Shared by the worker's monitor and the GUI thread: stopDownload, eventFilter and the
    // destructor cancel through it.
    DownloadCancellation cancellation;
};

DownloadController::DownloadController(QWidget& window) : QObject(&window), window_(&window) {
    // The controls are looked up once; the QPointer fields turn null if a control is deleted
    // later, and every use checks for that.
    downloadButton_ = window.findChild<QAbstractButton*>(QStringLiteral("按钮_下载数据"));
    rankingButton_ = window.findChild<QAbstractButton*>(QStringLiteral("按钮_得分排序"));
    typeSelector_ = window.findChild<QComboBox*>(QStringLiteral("组合框1"));
    dateLabel_ = window.findChild<QLabel*>(QStringLiteral("透明标签_数据日期提示"));
    if (downloadButton_) {
        connect(downloadButton_, &QAbstractButton::clicked, this, &DownloadController::startDownload);
    }
    // Watches the window so that a Close event can stop the download.
    window.installEventFilter(this);
}

DownloadController::~DownloadController() {
    if (isRunning()) {
        // Only signals cancellation, so the request under way gives up; the destructor does not
        // wait for the worker.
        job_.state()->cancellation.Cancel();
    }
}

bool DownloadController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close) {
        if (isRunning()) {
            // Cancels without a notice; if the download is already writing, Cancel refuses and it
            // keeps running.
            stopDownload(false);
        }
        // A download already writing its tables is let go as well, and
        // waited for: the tables are whole when the window has closed.
        if (isRunning()) {
            job_.state()->cancellation.Cancel();
        }
        // job_.stop() follows in every case, so a download still writing is waited for before the
        // close goes on.
        job_.stop();
    }
    // The event is passed on, so the close is never swallowed.
    return QObject::eventFilter(watched, event);
}

MarketDownloadOptions DownloadController::currentOptions() const {
    MarketDownloadOptions options;
    options.typeIndex = typeSelector_ ? typeSelector_->currentIndex() : 0;
    // Any box that is missing falls back to these form defaults, period by period.
    const FakePerformanceCap defaults = FakePerformanceCap::FormDefaults();
    options.cap = defaults;
    if (window_) {
        if (const auto* enabled = window_->findChild<QCheckBox*>(QStringLiteral("选择框_假业绩"))) {
            options.cap.enabled = enabled->isChecked();
        }
        for (std::size_t period = 0; period < options.cap.limits.size(); ++period) {
            const auto* limit = window_->findChild<QLineEdit*>(QString::fromUtf16(kLimitBoxes[period]));
            const auto* replacement =
                window_->findChild<QLineEdit*>(QString::fromUtf16(kReplacementBoxes[period]));
            // For example, with 编辑框_假业绩3 missing, period 2 takes defaults.limits[2] while the
            // other periods still read their boxes.
            options.cap.limits[period] = limit ? limit->text().toStdString() : defaults.limits[period];
            options.cap.replacements[period] =
                replacement ? replacement->text().toStdString() : defaults.replacements[period];
        }
    }
    options.scoreWeights = FundScoring::ScoreWeights();
    options.amplitudeWeights = FundScoring::AmplitudeWeights();
    options.cloudHandle = AppContext::Instance().cloudHandle();
    options.clientAddress = AppContext::Instance().cloudClientAddress();
    options.serviceBaseUrl = ServiceBaseUrl(service::kFundList);
    return options;
}

DailyArchiveSettings DownloadController::currentArchiveSettings() const {
    // A missing window or box yields the fallback text, 1000 entries or 365 days, which
    // ArchiveSettingsFromTexts then parses.
    const auto textOf = [this](const QString& name, const char* fallback) {
        const auto* box = window_ ? window_->findChild<QLineEdit*>(name) : nullptr;
        return box ? box->text().toStdString() : std::string(fallback);
    };
    return ArchiveSettingsFromTexts(textOf(QStringLiteral("编辑框_每日榜存档数量"), "1000"),
                                    textOf(QStringLiteral("编辑框_每日榜存档天数"), "365"));
}

void DownloadController::setButtonsEnabled(bool enabled) {
    for (QAbstractButton* button : {downloadButton_.data(), rankingButton_.data()}) {
        if (button != nullptr) {
            button->setEnabled(enabled);
        }
    }
}

void DownloadController::startDownload() {
    // The start notice lets other events run, a second click among them.
    if (isRunning() || starting_) {
        return;
    }
    // Kept true while events are pumped, so a second click returns at the top; the buttons are
    // disabled for the same stretch.
    starting_ = true;
    setButtonsEnabled(false);
    // Pumping events can destroy the controller; self turns null then, and nothing touches
    // members.
    const QPointer<DownloadController> self(this);
    ShowNotice(kStartNoticeMs, StartNoticeText(), 0);
    WaitPumping(kPauseAfterNoticeMs);
    if (!self) {
        return;
    }
    starting_ = false;
    if (window_ && !window_->isVisible()) {
        // Closed during the notice: its tables are closed, nothing to do.
        setButtonsEnabled(true);
        return;
    }
    launch();
}

void DownloadController::launch() {
    auto job = std::make_shared<Job>();
    job->options = currentOptions();
    job->archive = currentArchiveSettings();
    AppContext& context = AppContext::Instance();
    // An empty path for the selected type reuses the last stored response; otherwise the session
    // starts empty and fetches.
    if (MarketListPath(job->options.typeIndex).empty()) {
        // Without a selection the previous answer is parsed again.
        job->session.responseText = context.responseText();
    }
    QProgressDialog* dialog =
        OpenJobProgress(window_, QStringLiteral("下载进度"), QStringLiteral("下载数据"));
    // A range of 0..0 shows a busy indicator until the Rating stage sets real bounds.
    dialog->setRange(0, 0);
    dialog->setLabelText(QStringLiteral("正在下载基金列表……"));
    connect(dialog, &QProgressDialog::canceled, this, &DownloadController::cancelDownload);
    progress_ = dialog;
    dialog->show();

    TableStore* tables = &context.tables(); // lives as long as the process
    // The worker gets the job and the table pointer. Each progress report and the final result are
    // posted through job->post to run on the controller, and finish receives the job so a stale
    // one can be recognised.
    const bool started = job_.start(job, [tables](const std::shared_ptr<Job>& job) {
        DownloadMonitor monitor;
        monitor.cancellation = &job->cancellation;
        monitor.progress = [job](const DownloadProgress& progress) {
            job->post([progress](DownloadController& controller) { controller.showProgress(progress); });
        };
        const MarketDownloadResult result =
            DownloadAndArchive(job->options, job->session, *tables, job->archive, monitor).download;
        job->post([job, result](DownloadController& controller) { controller.finish(job, result); });
    });
    if (!started) {
        // If the worker cannot start, finish runs at once with a default result, so the dialog is
        // closed and the buttons come back just as after a run.
        finish(job, MarketDownloadResult{});
    }
}

void DownloadController::showProgress(const DownloadProgress& progress) {
    // progress_ is a QPointer cleared by CloseJobProgress, so posts arriving after a cancel are
    // ignored.
    if (!progress_) {
        return;
    }
    switch (progress.stage) {
    case DownloadStage::Fetching:
        progress_->setRange(0, 0);
        if (progress.page > 1) {
            progress_->setLabelText(QStringLiteral("正在下载基金列表（第 %1 页）……").arg(progress.page));
            break;
        }
        // On the first page, done counts fetch attempts. For example, done 1 shows the plain text,
        // and done 3 shows the backup-address text with "第 2 次".
        progress_->setLabelText(progress.done <= 1
                                    ? QStringLiteral("正在下载基金列表……")
                                    : QStringLiteral("基金列表读取失败，正在从备用地址下载（第 %1 次）……")
                                          .arg(progress.done - 1));
        break;
    case DownloadStage::Parsing:
        progress_->setRange(0, 0);
        progress_->setLabelText(progress.page > 1
                                    ? QStringLiteral("正在解析基金列表（第 %1 页）……").arg(progress.page)
                                    : QStringLiteral("正在解析基金列表……"));
        break;
    case DownloadStage::Rating:
        // The dialog becomes determinate here; for example, done 250 of total 1000 fills a quarter
        // of the bar.
        progress_->setRange(0, progress.total);
        progress_->setValue(progress.done);
        progress_->setLabelText(
            QStringLiteral("正在计算基金得分：%1 / %2").arg(progress.done).arg(progress.total));
        break;
    case DownloadStage::Writing:
        // From here on the tables are being replaced: no more stopping.
        progress_->setRange(0, 0);
        progress_->setLabelText(QStringLiteral("正在保存到本地数据库……"));
        // Removing the cancel button matches Cancel refusing once writing has begun.
        progress_->setCancelButton(nullptr);
        break;
    }
}

void DownloadController::cancelDownload() {
    stopDownload(true);
}

void DownloadController::stopDownload(bool tellUser) {
    // Cancel returning false means writing has started; that result still arrives through finish.
    if (!isRunning() || !job_.state()->cancellation.Cancel()) {
        return; // nothing running, or already writing: its result follows
    }
    // The worker may still wait for the service; its answer is dropped.
    releaseJob();
    // The notice may let the controller be destroyed, so endSequence runs only if self still
    // points to it.
    const QPointer<DownloadController> self(this);
    if (tellUser) {
        ShowNotice(kFailureNoticeMs, Q(MarketDownloadFailureText(MarketDownloadStatus::Cancelled)), 0);
    }
    if (self) {
        endSequence(MarketDownloadStatus::Cancelled);
    }
}

void DownloadController::releaseJob() {
    job_.release();
    CloseJobProgress(progress_);
}

void DownloadController::finish(const std::shared_ptr<Job>& job, const MarketDownloadResult& result) {
    // The result of a released or replaced job is dropped, for example one cancelled while it
    // still waited for the service.
    if (!job_.isCurrent(job)) {
        return;
    }
    releaseJob();
    AppContext& context = AppContext::Instance();
    // Kept process-wide so that launch can parse it again when no list path is selected.
    context.responseText() = std::move(job->session.responseText);
    lastList_ = std::move(job->session.document);
    // Appended to the queue that startUploadSender empties with takeAll.
    for (const std::string& statement : result.uploadStatements) {
        context.uploads().append(statement);
    }

    const QPointer<DownloadController> self(this);
    switch (result.status) {
    case MarketDownloadStatus::Stored: {
        // A list whose entries changed shape was still read right (by member
        // name); the user hears of it in the same notice.
        QString closing = ClosingNoticeText(result);
        if (!result.memberWarning.empty()) {
            closing += QStringLiteral("\r\n\r\n") + Q(result.memberWarning);
        }
        ShowNotice(kClosingNoticeMs, closing, 1);
        break;
    }
    case MarketDownloadStatus::SortFailed:
        // A sort failure is shown in a message box with an OK button rather than a timed notice.
        ShowMessageBox(Q(kMarketSortFailureText), QString(), BoxButtons::Ok, BoxIcon::None, window_);
        break;
    default:
        ShowNotice(kFailureNoticeMs, Q(MarketDownloadFailureText(result.status)), 0);
        break;
    }
    if (self) {
        endSequence(result.status);
    }
}

// The buttons are re-enabled before the signal, so a listener may start a new download at once.
void DownloadController::endSequence(MarketDownloadStatus status) {
    refreshDateLabel();
    setButtonsEnabled(true);
    Q_EMIT downloadFinished(static_cast<int>(status));
}

void DownloadController::refreshDateLabel() {
    if (!dateLabel_) {
        return;
    }
    TableStore& tables = AppContext::Instance().tables();
    std::string date;
    {
        // The hold is scoped so it ends before the label is updated.
        const auto hold = tables.Hold();
        date = tables.ReadText(FundTable::NetDate);
    }
    dateLabel_->setText(QStringLiteral("本地数据库数据日期为：") + Q(date));
}

} // namespace fs::gui
