/*
 * Drives the alerts controller and page with widgets built in the test, writing to a temporary
 * data directory set once for the whole class. The first test edits rules through the page and
 * reads them back from the rules file after each change. The second delivers a claimed alert with
 * no desktop notification service and follows it to the fund's row. The third lets a due estimate
 * rule query a service that gives nothing.
 */
#include "alerts/AlertsController.h"
#include "alerts/AlertsPage.h"
#include "lists/FundListModel.h"
#include "lists/FundListView.h"
#include "shell/AppContext.h"
#include "shell/NoticePopup.h"
#include "shell/NoticeWindow.h"

#include "alerts/AlertLog.h"
#include "alerts/AlertRulesFile.h"
#include "lists/CodeFile.h"
#include "lists/FundListColumns.h"
#include "platform/DataDirectory.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace fs;
using namespace fs::gui;

class AlertsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The override holds for every test in the class, so rules, the alert log, the code file and
    // the settings file all go under this directory.
    void initTestCase() {
        QVERIFY(home_.isValid());
        SetDataDirectoryOverride(home_.path().toStdString());
        // No desktop in the tests: the program's own notice window speaks.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    }

    // The controller appends its page as the last tab. The page starts with three rules, the first
    // of kind 进出前N. A two-digit code is refused with a status naming the six-digit rule, and the
    // row count stays 3.
    void theRulesAreEditedOnThePage() {
        QWidget window;
        QTabWidget tabs(&window);
        tabs.addTab(new QWidget, QStringLiteral("基金列表"));
        AlertsController controller(window, tabs);
        QCOMPARE(tabs.tabText(tabs.count() - 1), QStringLiteral("提醒"));
        AlertsPage* page = controller.page();
        QCOMPARE(page->rules()->rowCount(), 3);
        QCOMPARE(page->rules()->item(0, 1)->text(), QStringLiteral("进出前N"));

        page->kind()->setCurrentIndex(0); // 今日估算
        page->code()->setText(QStringLiteral("12"));
        page->addButton()->click();
        QCOMPARE(page->rules()->rowCount(), 3);
        QVERIFY(page->status()->text().contains(QStringLiteral("六位基金代码")));
        page->code()->setText(QStringLiteral("000001"));
        page->addButton()->click();
        QCOMPARE(page->rules()->rowCount(), 4);
        // Unchecking the box saves at once: the file read next already has rule 0 disabled.
        page->rules()->item(0, 0)->setCheckState(Qt::Unchecked);

        const alerts::LoadedRules saved = alerts::LoadRules();
        QCOMPARE(saved.rules.size(), std::size_t{4});
        QVERIFY(!saved.rules[0].enabled);
        QCOMPARE(saved.rules[3].code, std::string("000001"));
        // A rule added without a time gets 14:30, stored as minute 14 × 60 + 30 = 870.
        QCOMPARE(saved.rules[3].minuteOfDay, 14 * 60 + 30);

        page->rules()->selectRow(3);
        page->removeButton()->click();
        // Removing the selected row also writes the file, back down to three rules.
        QCOMPARE(alerts::LoadRules().rules.size(), std::size_t{3});
    }

    // Tab 1 hosts a view named 超级列表框2 over the ranking list, so the controller can find a fund
    // there. Codes are inserted out of order so that 000002 sits at row 1. The alert is claimed in
    // the alert log before delivery, and afterwards the page's log table shows that one line with
    // the code in column 2.
    void anAlertWithoutANotificationServiceGoesToTheNoticeAndLeadsToTheFund() {
        NoticeWindow notice;
        RegisterNoticeWindow(&notice);
        QWidget window;
        QTabWidget tabs(&window);
        for (int page = 0; page < 12; ++page) {
            auto* widget = new QWidget;
            if (page == 1) {
                auto* view = new QTableView(widget);
                view->setObjectName(QStringLiteral("超级列表框2"));
                SetUpFundListView(*view, *new FundListModel(AppContext::Instance().rankingList(), view));
            }
            tabs.addTab(widget, QString::number(page));
        }
        FundList& ranking = AppContext::Instance().rankingList();
        for (const char* code : {"000005", "000002", "000009"}) {
            const int row = ranking.insertRow();
            ranking.setCell(row, FundListColumns::Layout().code, code);
        }
        AlertsController controller(window, tabs);

        alerts::Alert alert;
        alert.time = "2026-12-11 21:00";
        alert.day = "2026-12-11";
        alert.kind = alerts::RuleKind::TopN;
        alert.ruleKey = "进出前N 关注基金进出前50";
        alert.code = "000002";
        alert.text = "进入前50：第2名（2026-12-10 第73名）";
        alerts::AlertLog log;
        QVERIFY(log.Open());
        QVERIFY(log.Claim(alert));
        // With the notification bus unreachable, delivery falls back to the registered
        // NoticeWindow, whose text names the rule kind and the code.
        controller.deliver({alert}, {std::nullopt}, false);
        QVERIFY(notice.isVisible());
        QVERIFY(notice.textLabel()->text().contains(QStringLiteral("进出前N 000002")));
        QTableWidget* shown = controller.page()->log();
        QCOMPARE(shown->rowCount(), 1);
        QCOMPARE(shown->item(0, 2)->text(), QStringLiteral("000002"));

        // A double click on the log line (as a click on the notification)
        // brings up the fund's row.
        Q_EMIT shown->cellDoubleClicked(0, 3);
        // The double click switched to tab 1 and made row 1, fund 000002, current and selected.
        QCOMPARE(tabs.currentIndex(), 1);
        QCOMPARE(ranking.currentRow(), 1);
        QVERIFY(ranking.isSelected(1));
        // A fund the list does not show: the alerts page.
        controller.showFund(alerts::RuleKind::TopN, "999999");
        QCOMPARE(tabs.currentWidget(), static_cast<QWidget*>(controller.page()));
        // The notice window is a local of this test, so it is unregistered before it is destroyed.
        RegisterNoticeWindow(nullptr);
    }

    // The code file lists one fund, and the settings file is written as raw bytes naming the
    // estimate service address. The saved estimate rule covers held funds and keeps its default
    // minute: a tick at 14:10 leaves the status empty, and one at 14:31 makes the rule due.
    void aDueRuleWhoseServiceGivesNothingSaysSo() {
        QVERIFY(WriteCodeFile("000001\r\n"));
        QFile settings(QString::fromStdString(DataFilePath("peizhi.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(
            "[\xb7\xfe\xce\xf1\xb5\xd8\xd6\xb7]\r\n\xca\xb5\xca\xb1\xb9\xc0\xd6\xb5=http://127.0.0.1:9\r\n");
        settings.close();
        alerts::Rule rule;
        rule.kind = alerts::RuleKind::Estimate;
        rule.holdings = true;
        QVERIFY(alerts::SaveRules({rule}));
        QWidget window;
        QTabWidget tabs(&window);
        AlertsController controller(window, tabs);
        controller.tick(alerts::ParseBeijingTime("2026-12-14 14:10"));
        QCOMPARE(controller.page()->status()->text(), QString());
        controller.tick(alerts::ParseBeijingTime("2026-12-14 14:31"));
        // The query does not block the tick, so the status is polled for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            controller.page()->status()->text().contains(QStringLiteral("估算服务没有给出任何估算")), 20000);
    }

    // Puts the data directory back to the default for whatever runs after.
    void cleanupTestCase() { SetDataDirectoryOverride(""); }

private:
    // Made once with the test object; it is valid only if the temporary directory could be
    // created.
    QTemporaryDir home_;
};

QTEST_MAIN(AlertsPageTest)
#include "AlertsPage_test.moc"
