/*
 * Connects the alerts page to the rules file, the alert log, the checks and the desktop. The
 * constructor loads the rules and the log, wires the form, listens on the session bus for
 * notification clicks and for archived downloads, and starts the timer. Checks run on detached
 * threads that copy what they need; their results reach the window thread only through the shared
 * WorkerMailbox. checking_ allows one check at a time, checkedDay_ limits each timed rule to one
 * check per Beijing day, and retryAfter_ pauses ticks after the estimate service gave nothing.
 */
#include "alerts/AlertsController.h"

#include "alerts/AlertsPage.h"
#include "lists/CodeBox.h"
#include "shell/NoticePopup.h"

#include "alerts/AlertDelivery.h"
#include "alerts/AlertLog.h"
#include "alerts/AlertRulesFile.h"
#include "alerts/DesktopDelivery.h"
#include "alerts/DesktopNotifier.h"
#include "history/DayArchived.h"
#include "history/RankArchive.h"
#include "lists/FindByCode.h"
#include "lists/FundList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>

#include <set>
#include <thread>

namespace fs::gui {

namespace {

// Tab indices from MainWindow's order: index 1 is RankingPage and index 11 is PortfolioPage.
constexpr int kRankingPage = 1;
constexpr int kPortfolioPage = 11;
// Object names that FindListView looks up on those tabs to find the list views.
constexpr const char16_t* kRankingListName = u"超级列表框2";
constexpr const char16_t* kPortfolioListName = u"超级列表框7";
constexpr int kNoticeMs = 6000;

// Passes an explicit length, so the view need not be null-terminated.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Runs the rules off the window thread and hands the alerts it claimed to
// the desktop there too (a notification server may take a moment).
struct CheckResult {
    // The alerts the check claimed, in the order deliver walks them.
    std::vector<alerts::Alert> fired;
    // One entry per fired alert when a notifier was available; otherwise left empty, and deliver
    // then treats every alert as having no id.
    std::vector<std::optional<std::uint32_t>> ids;
    // Copied from the outcome so deliver can replace its status text and the posted callback can
    // schedule a retry.
    bool serviceGaveNothing = false;
};

// Runs on the worker thread. The desktop is asked only when something fired and a notifier is
// available, so an empty ids list means every alert goes to the notice window.
CheckResult Notified(alerts::CheckOutcome outcome) {
    CheckResult result;
    result.serviceGaveNothing = outcome.serviceGaveNothing;
    result.fired = std::move(outcome.fired);
    const alerts::DesktopNotifier notifier;
    if (!result.fired.empty() && notifier.IsAvailable()) {
        result.ids = alerts::NotifyDesktop(result.fired, notifier);
    }
    return result;
}

} // namespace

// The window is the QObject parent, so Qt deletes the controller together with the window.
AlertsController::AlertsController(QWidget& window, QTabWidget& tabs)
    : QObject(&window), window_(&window), tabs_(&tabs),
      mailbox_(std::make_shared<WorkerMailbox<AlertsController>>()),
      calendar_(alerts::TradingCalendar::Load()) {
    // Set before anything can post: the archive listener and the checks deliver through this
    // mailbox.
    mailbox_->setOwner(this);
    page_ = new AlertsPage(&tabs);
    tabs.addTab(page_, QStringLiteral("提醒"));
    // loadRules writes to the page's status label, so it runs only after page_ exists; followKind
    // then enables the form fields for the first kind in the combo.
    loadRules();
    showLog();
    followKind();

    connect(page_->addButton(), &QPushButton::clicked, this, &AlertsController::addRuleFromForm);
    connect(page_->removeButton(), &QPushButton::clicked, this, &AlertsController::removeSelectedRules);
    connect(page_->checkButton(), &QPushButton::clicked, this, &AlertsController::checkNow);
    connect(page_->kind(), &QComboBox::currentIndexChanged, this, &AlertsController::followKind);
    // Only the check box in column 0 changes a rule. The table row is the index into rules_
    // because showRules writes the rules in order; showRules blocks signals while filling, so
    // rebuilding the table does not save again.
    connect(page_->rules(), &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        const auto row = static_cast<std::size_t>(item->row());
        if (item->column() == 0 && row < rules_.size()) {
            rules_[row].enabled = item->checkState() == Qt::Checked;
            saveRules();
        }
    });
    // Reads the caption in column 1 and the code in column 2, as showLog writes them; a caption
    // KindOfCaption does not know falls back to TopN.
    connect(page_->log(), &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const QTableWidgetItem* kind = page_->log()->item(row, 1);
        const QTableWidgetItem* code = page_->log()->item(row, 2);
        if (kind != nullptr && code != nullptr) {
            showFund(alerts::KindOfCaption(kind->text().toStdString()).value_or(alerts::RuleKind::TopN),
                     code->text().toStdString());
        }
    });

    // The command line's timer writes the log too: it is read again whenever the page comes up.
    connect(&tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // tabs_ is a QPointer, so it reads as null once the tab control is gone.
        if (tabs_ && tabs_->widget(index) == page_) {
            showLog();
        }
    });

    // String-based SLOT: the signature written here must match the declaration of onActionInvoked
    // exactly, or the connection fails at run time.
    QDBusConnection::sessionBus().connect(
        QString::fromLatin1(alerts::kNotificationService), QString::fromLatin1(alerts::kNotificationPath),
        QString::fromLatin1(alerts::kNotificationInterface), QStringLiteral("ActionInvoked"), this,
        SLOT(onActionInvoked(uint, QString)));

    // Every archived download runs the rules that compare it with the day
    // before, on the download's own thread.
    std::weak_ptr<WorkerMailbox<AlertsController>> mailbox = mailbox_;
    // The listener holds only a weak_ptr, so it keeps no mailbox alive; lock fails once no shared
    // owner is left, and then the archive is not checked at all.
    SetDayArchivedListener([mailbox](const std::string& day, const std::string& archivePath) {
        const auto box = mailbox.lock();
        if (!box) {
            return;
        }
        // The rules and the calendar are loaded afresh because this runs on the download thread
        // and must not read rules_ or calendar_, which belong to the window thread.
        CheckResult result =
            Notified(alerts::RunArchiveRules(alerts::LoadRules().rules, day, archivePath,
                                             alerts::BeijingNow(), alerts::TradingCalendar::Load()));
        // The callback runs on the window thread, where deliver may touch widgets.
        box->post([result = std::move(result)](AlertsController& controller) {
            controller.deliver(result.fired, result.ids, result.serviceGaveNothing);
        });
    });

    // A child of the controller, so it stops with it; every kTickMs (30000 ms) it ticks with the
    // current Beijing time.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("时钟_提醒"));
    connect(timer_, &QTimer::timeout, this, [this] { tick(alerts::BeijingNow()); });
    timer_->start(kTickMs);
}

// The listener is unhooked first so no new archive check starts; letGo then handles worker results
// still in flight, because detached threads keep their own shared_ptr to the mailbox.
AlertsController::~AlertsController() {
    SetDayArchivedListener({});
    mailbox_->letGo();
}

void AlertsController::loadRules() {
    const alerts::LoadedRules loaded = alerts::LoadRules();
    rules_ = loaded.rules;
    showRules();
    // A damaged file still yields the rules that were loaded; the notice is shown in the status
    // label and, when one is registered, in the notice window.
    if (loaded.damaged) {
        const QString notice = FromUtf8(alerts::DamagedNotice(loaded));
        page_->status()->setText(notice);
        if (NoticeWindow* window = RegisteredNoticeWindow()) {
            window->startNotice(QStringLiteral("\r\n") + notice, kNoticeMs);
        }
    }
}

// On failure rules_ keeps the change in memory and the status label names the file that could not
// be written.
void AlertsController::saveRules() {
    if (!alerts::SaveRules(rules_)) {
        page_->status()->setText(QStringLiteral("提醒规则无法写入 ") +
                                 QString::fromStdString(alerts::RulesFilePath()));
    }
}

void AlertsController::showRules() {
    QTableWidget* table = page_->rules();
    // Without the blocker, every setItem in column 0 would emit itemChanged and save the rules
    // once per row.
    const QSignalBlocker quiet(table);
    table->setRowCount(static_cast<int>(rules_.size()));
    for (std::size_t k = 0; k < rules_.size(); ++k) {
        const int row = static_cast<int>(k);
        auto* enabled = new QTableWidgetItem;
        enabled->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        enabled->setCheckState(rules_[k].enabled ? Qt::Checked : Qt::Unchecked);
        table->setItem(row, 0, enabled);
        table->setItem(row, 1, new QTableWidgetItem(FromUtf8(alerts::KindCaption(rules_[k].kind))));
        table->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(alerts::Describe(rules_[k]))));
    }
}

void AlertsController::showLog() {
    alerts::AlertLog log;
    QTableWidget* table = page_->log();
    // The log is read from its file again on every call; if it cannot be opened, the table is
    // emptied.
    const std::vector<alerts::Alert> recent = log.Open() ? log.Recent() : std::vector<alerts::Alert>{};
    table->setRowCount(static_cast<int>(recent.size()));
    // Newest on top.
    for (std::size_t k = 0; k < recent.size(); ++k) {
        // Row k shows the alert counted k from the end: with 3 alerts, row 0 shows recent[2] and
        // row 2 shows recent[0].
        const alerts::Alert& alert = recent[recent.size() - 1 - k];
        const int row = static_cast<int>(k);
        // The fund name, when there is one, goes in front of the text with one space between them.
        const std::string content = alert.name.empty() ? alert.text : alert.name + " " + alert.text;
        table->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(alert.time)));
        table->setItem(row, 1, new QTableWidgetItem(FromUtf8(alerts::KindCaption(alert.kind))));
        table->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(alert.code)));
        table->setItem(row, 3, new QTableWidgetItem(QString::fromStdString(content)));
    }
}

void AlertsController::followKind() {
    const auto kind = static_cast<alerts::RuleKind>(page_->kind()->currentData().toInt());
    const bool timed = alerts::IsTimed(kind);
    // The code field is usable only for Estimate rules that do not cover all holdings.
    page_->code()->setEnabled(kind == alerts::RuleKind::Estimate && !page_->holdings()->isChecked());
    page_->holdings()->setEnabled(kind == alerts::RuleKind::Estimate);
    page_->above()->setEnabled(timed);
    page_->below()->setEnabled(timed);
    page_->time()->setEnabled(timed);
    page_->topN()->setEnabled(kind == alerts::RuleKind::TopN);
    page_->rankMove()->setEnabled(kind == alerts::RuleKind::Rank);
    // The property marks the holdings box as connected, so repeated calls add no second toggled
    // connection; toggling it re-runs this method to enable or disable the code field.
    if (!page_->holdings()->property("followed").toBool()) {
        page_->holdings()->setProperty("followed", true);
        connect(page_->holdings(), &QCheckBox::toggled, this, &AlertsController::followKind);
    }
}

void AlertsController::addRuleFromForm() {
    alerts::Rule rule;
    rule.kind = static_cast<alerts::RuleKind>(page_->kind()->currentData().toInt());
    // Only Estimate rules carry a code or the holdings flag. Without holdings, the code must be
    // exactly six digits: "12345" and "12a456" are both rejected with a status text, and nothing
    // is added.
    if (rule.kind == alerts::RuleKind::Estimate) {
        rule.holdings = page_->holdings()->isChecked();
        rule.code = rule.holdings ? std::string() : page_->code()->text().trimmed().toStdString();
        if (!rule.holdings &&
            (rule.code.size() != 6 || rule.code.find_first_not_of("0123456789") != std::string::npos)) {
            page_->status()->setText(QStringLiteral("请填写六位基金代码，或勾选“全部持仓”。"));
            return;
        }
    }
    // Every form value is copied whatever kind is chosen, including fields that are disabled for
    // that kind.
    rule.above = page_->above()->value();
    rule.below = page_->below()->value();
    // Minutes since midnight: 14:30 gives 14 × 60 + 30 = 870.
    rule.minuteOfDay = page_->time()->time().hour() * 60 + page_->time()->time().minute();
    rule.topN = page_->topN()->value();
    rule.rankMove = page_->rankMove()->value();
    rules_.push_back(rule);
    saveRules();
    showRules();
    page_->status()->clear();
}

void AlertsController::removeSelectedRules() {
    // The set removes duplicate rows and sorts them. Erasing from the highest row down keeps lower
    // indices valid: rows {1, 3} erase 3 first, then 1.
    std::set<int> rows;
    for (const QModelIndex& index : page_->rules()->selectionModel()->selectedRows()) {
        rows.insert(index.row());
    }
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (*row >= 0 && static_cast<std::size_t>(*row) < rules_.size()) {
            rules_.erase(rules_.begin() + *row);
        }
    }
    // With nothing selected, nothing is saved or redrawn.
    if (!rows.empty()) {
        saveRules();
        showRules();
    }
}

void AlertsController::tick(const alerts::BeijingTime& now) {
    // Skips while a check is running and, after an empty estimate answer, until retryAfter_ has
    // passed.
    if (checking_ || (retryAfter_.isValid() && QDateTime::currentDateTimeUtc() < retryAfter_)) {
        return;
    }
    std::vector<alerts::Rule> due;
    for (alerts::Rule& rule : alerts::DueTimedRules(rules_, now, calendar_)) {
        // Keeps only rules not yet checked on today's Beijing date; operator[] adds an entry for a
        // key not seen before, and that entry does not hold today's date.
        if (checkedDay_[alerts::RuleKey(rule)] != now.DateText()) {
            due.push_back(std::move(rule));
        }
    }
    if (!due.empty()) {
        startCheck(std::move(due), false, now);
    }
}

void AlertsController::checkNow() {
    const alerts::BeijingTime now = alerts::BeijingNow();
    // Unlike tick, this ignores checkedDay_ and also runs the archive rules.
    startCheck(alerts::DueTimedRules(rules_, now, calendar_), true, now);
}

void AlertsController::startCheck(std::vector<alerts::Rule> timed, bool archiveRules,
                                  const alerts::BeijingTime& now) {
    if (checking_) {
        return;
    }
    // Checking is set before the thread starts, and today's date is stored for each timed rule, so
    // ticks during the check neither start a second check nor repeat these rules.
    checking_ = true;
    for (const alerts::Rule& rule : timed) {
        checkedDay_[alerts::RuleKey(rule)] = now.DateText();
    }
    page_->status()->setText(QStringLiteral("正在检查提醒……"));
    // The worker gets its own copy of the rules, so it never reads rules_ while the window thread
    // changes it.
    std::vector<alerts::Rule> all = rules_;
    std::thread([mailbox = mailbox_, timed = std::move(timed), all = std::move(all), archiveRules, now] {
        alerts::CheckOutcome outcome;
        if (archiveRules) {
            const std::string archive = RankArchive::DefaultPath();
            // The archive rules run against the newest day in the default archive.
            outcome.Add(alerts::RunArchiveRules(all, alerts::NewestArchivedDay(archive), archive, now,
                                                alerts::TradingCalendar::Load()));
        }
        outcome.Add(alerts::RunTimedRules(timed, now));
        CheckResult result = Notified(std::move(outcome));
        // Runs on the window thread. When the service gave nothing, the timed rules lose today's
        // mark and ticks pause for kRetryMinutes × 60 = 300 seconds; the first tick after that
        // checks them again.
        mailbox->post([result = std::move(result), timed](AlertsController& controller) {
            controller.checking_ = false;
            if (result.serviceGaveNothing) {
                // Asked again in a few minutes, while the market is open.
                for (const alerts::Rule& rule : timed) {
                    controller.checkedDay_.erase(alerts::RuleKey(rule));
                }
                controller.retryAfter_ = QDateTime::currentDateTimeUtc().addSecs(kRetryMinutes * 60);
            }
            controller.deliver(result.fired, result.ids, result.serviceGaveNothing);
        });
    }).detach();
}

void AlertsController::deliver(const std::vector<alerts::Alert>& fired,
                               const std::vector<std::optional<std::uint32_t>>& notificationIds,
                               bool serviceGaveNothing) {
    // The count of new alerts is replaced by the retry message whenever the service gave nothing.
    QString status = fired.empty() ? QStringLiteral("检查完毕，没有新的提醒。")
                                   : QStringLiteral("新提醒 %1 条。").arg(fired.size());
    if (serviceGaveNothing) {
        status =
            QStringLiteral("估算服务没有给出任何估算，今日估算与持仓盈亏的提醒暂无法检查，%1 分钟后再试。")
                .arg(kRetryMinutes);
    }
    page_->status()->setText(status);
    QString notice;
    for (std::size_t k = 0; k < fired.size(); ++k) {
        // An alert beyond the end of the id list counts as not notified.
        const std::optional<std::uint32_t> id =
            k < notificationIds.size() ? notificationIds[k] : std::nullopt;
        if (id) {
            // Kept so that a click on notification *id can find its alert; entries are never
            // removed here.
            notified_[*id] = fired[k];
        } else {
            notice += QString::fromStdString(fired[k].Title() + "\r\n" + fired[k].text + "\r\n");
        }
    }
    // Without a notification service the program's own notice says it.
    if (!notice.isEmpty()) {
        if (NoticeWindow* window = RegisteredNoticeWindow()) {
            window->startNotice(notice, kNoticeMs);
        }
    }
    // The log is re-read only when something fired.
    if (!fired.empty()) {
        showLog();
    }
}

void AlertsController::onActionInvoked(uint id, const QString& action) {
    const auto found = notified_.find(id);
    // Ignores ids this controller did not record and any action other than the default one.
    if (found == notified_.end() || action != QString::fromLatin1(alerts::kDefaultAction)) {
        return;
    }
    showFund(found->second.kind, found->second.code);
}

void AlertsController::showFund(alerts::RuleKind kind, const std::string& code) {
    if (window_) {
        window_->showNormal();
        window_->raise();
        window_->activateWindow();
    }
    if (!tabs_) {
        return;
    }
    // Kinds for which IsTimed holds go to the list on tab 11; all other kinds go to the list on
    // tab 1.
    const bool onPortfolio = alerts::IsTimed(kind);
    const int pageIndex = onPortfolio ? kPortfolioPage : kRankingPage;
    QTableView* view = FindListView(*tabs_, onPortfolio ? kPortfolioListName : kRankingListName);
    FundList* list = ListOfView(view);
    // An empty code or a missing list gives -1 without any search.
    const int row = list != nullptr && !code.empty() ? FindCodeRow(*list, code) : -1;
    if (row < 0) {
        // Not on that list now: the alert's own line says what happened.
        tabs_->setCurrentWidget(page_);
        return;
    }
    tabs_->setCurrentIndex(pageIndex);
    SelectOnlyRow(*list, row);
    ScrollToRow(view, row);
}

} // namespace fs::gui
