#pragma once

#include "alerts/Alert.h"
#include "alerts/AlertCheck.h"
#include "alerts/TradingDays.h"
#include "shell/WorkerMailbox.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QTabWidget;
class QTimer;

namespace fs::gui {

class AlertsPage;

// The alerts while the window runs: the page 提醒 (rules and log), the timer
// that checks the timed rules (a check missed while the machine slept runs
// when it wakes, if the market is still open), the rules after every
// archived download, and the delivery: a desktop notification whose click
// brings the window to the fund's row, else the program's own notice window;
// always the log.
class AlertsController : public QObject {
    Q_OBJECT

public:
    // Adds the page 提醒 at the end of `tabs`.
    AlertsController(QWidget& window, QTabWidget& tabs);
    ~AlertsController() override;

    static constexpr int kTickMs = 30000;
    static constexpr int kRetryMinutes = 5;

    AlertsPage* page() const { return page_; }
    const std::vector<alerts::Rule>& rules() const { return rules_; }

    // One tick of the timer: starts the check of the timed rules that are
    // due and not yet checked today. `now` is the Beijing time to check at.
    void tick(const alerts::BeijingTime& now);
    // "立即检查": the newest archived day's rules and the due timed rules.
    void checkNow();
    // Shows the alerts (notification or notice window) and the log; the
    // notifications' ids map to the alerts for the click.
    void deliver(const std::vector<alerts::Alert>& fired,
                 const std::vector<std::optional<std::uint32_t>>& notificationIds, bool serviceGaveNothing);
    // What a click on a notification (or a double click on the log) does.
    void showFund(alerts::RuleKind kind, const std::string& code);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& action);

private:
    void loadRules();
    void saveRules();
    void showRules();
    void showLog();
    void addRuleFromForm();
    void removeSelectedRules();
    void followKind();
    // Runs the check on a worker thread; the result comes back through
    // deliver(). Timed rules checked today are not asked again.
    void startCheck(std::vector<alerts::Rule> timed, bool archiveRules, const alerts::BeijingTime& now);

    struct Mailbox;
    QPointer<QWidget> window_;
    QPointer<QTabWidget> tabs_;
    AlertsPage* page_ = nullptr; // owned by the tab control
    QTimer* timer_ = nullptr;
    std::shared_ptr<WorkerMailbox<AlertsController>> mailbox_;
    std::vector<alerts::Rule> rules_;
    alerts::TradingCalendar calendar_;
    std::map<std::string, std::string> checkedDay_; // rule key → Beijing date checked
    QDateTime retryAfter_;
    bool checking_ = false;
    std::map<std::uint32_t, alerts::Alert> notified_;
};

} // namespace fs::gui
