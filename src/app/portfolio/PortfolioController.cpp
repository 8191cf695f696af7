/*
 * Connects the holdings page's buttons, refresh box, timer and table to the one portfolio list
 * held by AppContext. Each control is looked up by object name under the window when it is needed,
 * so a missing control turns its action into a no-op. An estimate round goes from startEstimate,
 * which creates an EstimateJob child and, for the button, a progress dialog, to finishEstimate,
 * which writes the answers, tooltips and totals and may pause auto refresh. Totals are written at
 * once after loads and timer ticks. After model changes they are batched through scheduleTotals
 * into one zero-delay call.
 */
#include "portfolio/PortfolioController.h"

#include "lists/BrowserLinks.h"
#include "lists/CodeBox.h"
#include "lists/ListInteractions.h"
#include "portfolio/EstimateJob.h"
#include "estimate/EstimateTips.h"
#include "estimate/ListEstimates.h"
#include "portfolio/PortfolioColumns.h"
#include "ranking/RankingController.h"
#include "shell/AppContext.h"
#include "shell/JobProgress.h"
#include "shell/MessageBoxes.h"
#include "shell/NoticePopup.h"
#include "shell/Utf8Text.h"

#include "lists/FundList.h"
#include "lists/ListNotices.h"
#include "lists/SafeLinks.h"
#include "portfolio/PortfolioEstimate.h"
#include "portfolio/PortfolioTotals.h"
#include "toolkit/NumberText.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QUrl>

#include <array>

namespace fs::gui {

namespace {

// Index of the tab that fillFromCodes switches to before filling.
constexpr int kPortfolioPage = 11;
// Object name of the table whose model drives the totals and whose cell commits are hooked.
constexpr const char16_t* kPortfolioView = u"超级列表框7";
// Upper bound capRefreshBox enforces: typing 90 in the refresh box is rewritten to 60.
constexpr std::int64_t kLongestRefreshSeconds = 60;
// Passed to TutorialUrl; when that resolves to an empty string, a notice naming this path is shown
// instead.
constexpr std::string_view kHelpAddress = "docs/usage.html#my-lists";

// Shown for 1000 ms at the start of load, before the code file is read.
const char16_t* const kLoadNotice =
    u"正在下载数据，数据量大，请稍候~\r\n\r\n为什么不做多线程等优化，因为作者已经做了"
    u"后台多线程，等几十种优化方式，\r\n得出的结论是：任何前台的动态、人性化体验，都影"
    u"响性能。\r\n还是老实卡着吧，能快20-60秒呢！";
// Shown when a round asked for some rows and filled none; auto refresh is paused at the same
// moment.
const char16_t* const kNoEstimatesNotice =
    u"实时估值服务没有返回任何基金的估值（该服务已于2026年停止对外公开）。\r\n\r\n"
    u"自动刷新已暂停，点击“预测今日收益”可再次获取。";

// Pairs a line edit's object name with a pointer to the PortfolioTotals string it shows, so
// writeTotals can fill every box in one loop.
struct TotalBox {
    const char16_t* name;
    std::string portfolio::PortfolioTotals::*value;
};

// One entry per total box; a new total needs a member in PortfolioTotals and a row here.
constexpr std::array<TotalBox, 7> kTotalBoxes = {{
    {u"编辑框_我的收益_总市值", &portfolio::PortfolioTotals::marketValue},
    {u"编辑框_我的收益_总盈亏", &portfolio::PortfolioTotals::profit},
    {u"编辑框_我的收益_总收益率", &portfolio::PortfolioTotals::returnRate},
    {u"编辑框_我的收益_昨盈亏", &portfolio::PortfolioTotals::yesterdayGain},
    {u"编辑框_我的收益_昨收益率", &portfolio::PortfolioTotals::yesterdayRate},
    {u"编辑框_我的收益_今盈亏", &portfolio::PortfolioTotals::todayGain},
    {u"编辑框_我的收益_今收益率", &portfolio::PortfolioTotals::todayRate},
}};

// Every action of this controller works on this one list, reached by reference through AppContext.
FundList& PortfolioList() {
    return AppContext::Instance().portfolioList();
}

} // namespace

// Parented to the window so Qt deletes it with the window; notices go to ShowNotice until
// setNoticeSink replaces it.
PortfolioController::PortfolioController(QWidget& window, QTabWidget& pages)
    : QObject(&window), window_(&window), pages_(&pages), notice_(&ShowNotice) {
    setObjectName(QStringLiteral("PortfolioController"));
    // Held in a QPointer because startEstimate and finishEstimate disable and re-enable it, and it
    // may be gone by then.
    estimateButton_ = control<QPushButton>(u"按钮_我的收益_预测今日");

    connectButton(u"按钮_我的收益_读取自选基金", [this] { load(); });
    connectButton(u"按钮_我的收益_保存列表基金", [this] { save(); });
    connectButton(u"按钮_我的收益_预测今日", [this] { estimate(); });
    connectButton(u"按钮_我的收益_清空", [] { PortfolioList().clear(); });
    // Unlike load, this neither reads the code file nor clears the list before filling; a missing
    // code box gives empty text.
    connectButton(u"按钮_批量查询_收益查询", [this] {
        const QPlainTextEdit* box = pages_ ? FindCodeBox(*pages_) : nullptr;
        fillFromCodes(box ? CodeBoxText(*box) : std::string());
        updateTotals();
    });
    // Opens the help page in the browser, or shows a two-second notice naming the path when no
    // tutorial URL is found.
    connectButton(u"按钮_我的收益_视频帮助", [this] {
        const std::string url = TutorialUrl(kHelpAddress);
        if (url.empty()) {
            notify(2000, Q(TutorialNotFoundNotice(kHelpAddress)), 2);
            return;
        }
        OpenInBrowser(QUrl(Q(url), QUrl::StrictMode));
    });

    // Every edit of the refresh box is checked against the cap, so the tick count compared in
    // updateTotals stays at most 60.
    if (auto* refresh = control<QLineEdit>(u"编辑框_我的收益_刷新")) {
        connect(refresh, &QLineEdit::textChanged, this, [this] { capRefreshBox(); });
    }
    // The page's timer drives updateTotals; its interval is set elsewhere, and it is created
    // stopped.
    if (auto* timer = control<QTimer>(u"时钟_我的收益")) {
        connect(timer, &QTimer::timeout, this, [this] { updateTotals(); });
    }
    // Cell commits in the holdings view are routed to commitCell, which recomputes through
    // Portfolio and then schedules totals.
    if (auto* interactions = window.findChild<ListInteractions*>()) {
        interactions->setCellCommitHook(
            QString::fromUtf16(kPortfolioView),
            [this](FundList& list, int row, int column) { commitCell(list, row, column); });
    }
    // Totals are written once at construction so the boxes match whatever the list already holds.
    connectList();
    writeTotals();
}

PortfolioController::~PortfolioController() = default;

// A null sink restores ShowNotice, so notify always has a callable target.
void PortfolioController::setNoticeSink(NoticeSink sink) {
    notice_ = sink ? std::move(sink) : NoticeSink(&ShowNotice);
}

// Searches the window's descendants by object name on every call; returns null once the window is
// gone or when no child of type T has that name.
template <typename T> T* PortfolioController::control(const char16_t* name) const {
    return window_ ? window_->findChild<T*>(QString::fromUtf16(name)) : nullptr;
}

// Buttons that are not found are left unconnected without any notice.
void PortfolioController::connectButton(const char16_t* name, std::function<void()> action) {
    if (auto* button = control<QPushButton>(name)) {
        connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

void PortfolioController::connectList() {
    QTableView* view = control<QTableView>(kPortfolioView);
    if (view == nullptr) {
        return;
    }
    // Guarded so that a header click arriving after the view is destroyed sorts nothing.
    QPointer<QTableView> guarded(view);
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, guarded](int column) {
        if (FundList* list = guarded ? ListOfView(guarded) : nullptr) {
            SortWithSharedDirection(*list, column, window_);
        }
    });
    // The totals follow the list whatever changed it: a typed cell, a
    // deleted row, a sort, the de-duplication, an estimate.
    if (QAbstractItemModel* model = view->model()) {
        // All four model signals go to scheduleTotals, so a burst of changes from one fill ends in
        // a single writeTotals.
        const auto follow = [this] { scheduleTotals(); };
        connect(model, &QAbstractItemModel::dataChanged, this, follow);
        connect(model, &QAbstractItemModel::rowsInserted, this, follow);
        connect(model, &QAbstractItemModel::rowsRemoved, this, follow);
        connect(model, &QAbstractItemModel::modelReset, this, follow);
    }
}

// Rewriting the text raises textChanged again, but 60 is not above the cap, so the second call
// changes nothing and the loop stops.
void PortfolioController::capRefreshBox() {
    auto* refresh = control<QLineEdit>(u"编辑框_我的收益_刷新");
    if (refresh != nullptr && WholeNumberOf(refresh->text().toStdString()) > kLongestRefreshSeconds) {
        refresh->setText(QString::number(kLongestRefreshSeconds));
    }
}

// Defaults from PortfolioSettings stand for any control that cannot be found.
portfolio::PortfolioSettings PortfolioController::settings() const {
    portfolio::PortfolioSettings settings;
    if (const auto* fee = control<QLineEdit>(u"编辑框_买入手续费")) {
        settings.feePercent = portfolio::FeePercentOf(fee->text().toStdString());
    }
    if (const auto* quickFill = control<QCheckBox>(u"选择框_我的收益_快速填写")) {
        settings.quickFill = quickFill->isChecked();
    }
    return settings;
}

// Order: notice, code file into the batch box, clear the list, refill from the box, totals. When
// the tab widget is gone, only the notice is shown.
void PortfolioController::load() {
    notify(1000, QString::fromUtf16(kLoadNotice), 0);
    if (!pages_) {
        return;
    }
    LoadCodeFile(*pages_);
    const QPlainTextEdit* box = FindCodeBox(*pages_);
    // Cleared first so the list holds only the funds read from the file.
    PortfolioList().clear();
    fillFromCodes(box ? CodeBoxText(*box) : std::string());
    updateTotals();
}

// Switches to the holdings tab before the list is rebuilt from the holding lines.
void PortfolioController::fillFromCodes(const std::string& text) {
    if (pages_) {
        pages_->setCurrentIndex(kPortfolioPage);
    }
    portfolio::Portfolio::FillFromCodes(PortfolioList(), text, AppContext::Instance().tables(), settings());
}

// The code box is overwritten only when the outcome is Saved or WriteFailed. The message box uses
// the Information icon only for Saved and the Warning icon for every other outcome.
void PortfolioController::save() {
    const portfolio::SaveResult result =
        portfolio::Portfolio::Save(PortfolioList(), AppContext::Instance().tables());
    // The batch-query box shows what was (or was to be) written.
    if (result.outcome == portfolio::SaveOutcome::Saved ||
        result.outcome == portfolio::SaveOutcome::WriteFailed) {
        if (QPlainTextEdit* box = pages_ ? FindCodeBox(*pages_) : nullptr) {
            SetCodeBoxText(*box, result.text);
            ShowLineCount(*pages_);
        }
    }
    const bool saved = result.outcome == portfolio::SaveOutcome::Saved;
    ShowMessageBox(Q(portfolio::SaveMessage(result.outcome)), QString(), BoxButtons::Ok,
                   saved ? BoxIcon::Information : BoxIcon::Warning, window_);
}

// Returns false without starting anything when a round is already running, though the pause is
// still lifted.
bool PortfolioController::estimate() {
    // Pressing the button is the user asking again after a silent service.
    autoRefreshPaused_ = false;
    return startEstimate(true);
}

// Totals are written on every tick. With auto refresh on, the tick counter is compared with the
// refresh box. With 5 in the box, the sixth tick resets the counter and starts a silent round.
// While paused, the counter still resets but no round starts. A tick that lands while a round runs
// is used up, because startEstimate returns false.
void PortfolioController::updateTotals() {
    writeTotals();
    const auto* automatic = control<QRadioButton>(u"单选框_自动刷新");
    if (automatic == nullptr || !automatic->isChecked()) {
        return;
    }
    ++ticks_;
    const auto* refresh = control<QLineEdit>(u"编辑框_我的收益_刷新");
    if (ticks_ > WholeNumberOf(refresh ? refresh->text().toStdString() : std::string())) {
        ticks_ = 0;
        if (!autoRefreshPaused_) {
            startEstimate(false);
        }
    }
}

// The list is the one the cell editor passed in; totals are scheduled rather than written so
// several commits in one pass sum once.
void PortfolioController::commitCell(FundList& list, int row, int column) {
    portfolio::Portfolio::CommitCell(list, row, column, AppContext::Instance().tables(), settings());
    scheduleTotals();
}

// Only one round at a time: job_ is non-null from here until finishEstimate clears it. The job is
// parented to this controller.
bool PortfolioController::startEstimate(bool byUser) {
    if (job_ != nullptr) {
        return false;
    }
    if (estimateButton_) {
        estimateButton_->setEnabled(false);
    }
    job_ = new EstimateJob(portfolio::EstimateCodes(PortfolioList()), this);
    connect(job_, &EstimateJob::finished, this, &PortfolioController::finishEstimate);
    // The progress dialog appears only for rounds the user asked for with at least one code; timer
    // rounds and empty lists run without it.
    if (byUser && job_->codeCount() > 0) {
        QProgressDialog* dialog =
            OpenJobProgress(window_, QStringLiteral("预测进度"), QStringLiteral("预测今日收益"));
        dialog->setLabelText(QStringLiteral("正在获取实时估值……"));
        // Quick answers finish before a window would only flash.
        dialog->setMinimumDuration(500);
        // The range matches the done counts EstimateJob reports through progressed.
        dialog->setRange(0, job_->codeCount());
        dialog->setValue(0);
        EstimateJob* job = job_;
        // Cancelling the dialog only sets the job's flag; finished still arrives, and
        // finishEstimate does the cleanup.
        connect(dialog, &QProgressDialog::canceled, job, &EstimateJob::cancel);
        connect(job, &EstimateJob::progressed, dialog, &QProgressDialog::setValue);
        progress_ = dialog;
    }
    // Signals are connected before start, so a finished that is queued when no thread is free
    // still reaches finishEstimate.
    job_->start();
    return true;
}

// job_ is cleared first so isEstimating reports false and a new round may start from the code that
// follows.
void PortfolioController::finishEstimate() {
    EstimateJob* job = job_;
    job_ = nullptr;
    // Read before the dialog goes: closing a progress dialog reports a cancel.
    const bool cancelled = job->wasCancelled();
    if (progress_) {
        // Disconnected before close so the cancel that close reports does not reach the job.
        progress_->disconnect(job);
        progress_->close();
        progress_->deleteLater();
    }
    // Answers already published for a row are removed before they are applied; the result counts
    // rows asked and rows filled.
    const portfolio::EstimateApplied applied =
        portfolio::ApplyEstimates(PortfolioList(), WithoutPublished(PortfolioList(), job->changes(), job->round()));
    // Tooltips go on the estimate column and are matched to rows by the code column.
    EstimateTips::Instance().setColumns(PortfolioList(), portfolio::kEstimateColumn, portfolio::kCodeColumn);
    EstimateTips::Instance().setTips(PortfolioList(), RoundTooltips(job->round()));
    // For example, 12 rows asked and 0 filled pauses auto refresh; a cancelled round never pauses
    // it, whatever it filled.
    const bool silentService = !cancelled && applied.rowsAsked > 0 && applied.rowsFilled == 0;
    // Deleted later because this slot runs from the job's own finished signal.
    job->deleteLater();
    writeTotals();
    if (estimateButton_) {
        estimateButton_->setEnabled(true);
    }
    if (silentService) {
        autoRefreshPaused_ = true;
        notify(2000, QString::fromUtf16(kNoEstimatesNotice), 2);
    }
    // Emitted for every round, cancelled or not, after the button is usable again.
    Q_EMIT estimateFinished();
}

// Clearing the flag first makes any pending zero-delay callback skip, since these totals are
// already current.
void PortfolioController::writeTotals() {
    totalsScheduled_ = false;
    const portfolio::PortfolioTotals totals = portfolio::ComputeTotals(PortfolioList());
    for (const TotalBox& box : kTotalBoxes) {
        if (auto* edit = control<QLineEdit>(box.name)) {
            edit->setText(Q(totals.*box.value));
        }
    }
}

// The first change arms one zero-delay timer and later changes see the flag and return. If
// writeTotals runs in between, the callback finds the flag cleared and does nothing.
void PortfolioController::scheduleTotals() {
    // A fill changes many cells; the totals are summed once afterwards.
    if (!totalsScheduled_) {
        totalsScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            if (totalsScheduled_) {
                writeTotals();
            }
        });
    }
}

// Sound codes are passed through unchanged; this file uses 0 and 2.
void PortfolioController::notify(int durationMs, const QString& text, int sound) const {
    notice_(durationMs, text, sound);
}

} // namespace fs::gui
