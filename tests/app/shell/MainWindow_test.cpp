/*
 * Exercises MainWindow through Qt Test. Before each slot, init gives it a fresh temporary home
 * folder through FUNDSCORER_HOME, clears the shared AppContext state and the message box seam, and
 * cleanup closes the window before deleting that folder. Most tests build the window, show it and
 * poll isStartupFinished, then check labels, the settings file, page timers or layout. The
 * pageControl and pageTimer helpers look up controls by object name and create them on the tab
 * page when the form lacks them, so the window's rules can still be driven. Slots run in
 * declaration order, and the weights test must stay first.
 */
#include "ranking/FilterWindow.h"
#include "shell/AppContext.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"
#include "shell/NoticeWindow.h"
#include "shell/UpdateLauncher.h"

#include "fund/FundScoring.h"
#include "fund/FundTable.h"
#include "lists/FundListColumns.h"
#include "platform/IniFile.h"
#include "platform/TableStore.h"
#include "settings/SettingsFile.h"
#include "shell/Utf8Text.h"
#include "support/GuiTestFolders.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace fs;
using namespace fs::gui;

namespace {

// Startup finishes asynchronously after show, so tests poll for it with QTRY for at most this many
// milliseconds (20 s) instead of blocking.
constexpr int kStartupWaitMs = 20000;

// One row of a fund table: only the code and net date fields are filled, and every other field
// stays as AppendBlank left it.
struct FundRecord {
    const char* code;
    const char* netDate;
};

// Writes a fund table file with the given records, as a download leaves it.
void WriteFundTable(const std::string& path, std::initializer_list<FundRecord> records) {
    // QVERIFY inside this void helper returns from the helper only: the test is marked failed, but
    // the calling slot keeps running after the call.
    TableStore store;
    QVERIFY(store.Open(path, FundTable::Layout()));
    for (const FundRecord& record : records) {
        QVERIFY(store.AppendBlank());
        store.WriteField(FundTable::Code, record.code);
        store.WriteField(FundTable::NetDate, record.netDate);
    }
    // Checked so that a failed write fails the test instead of silently leaving a partial table
    // for the window to read.
    QVERIFY(store.CloseAll());
}

} // namespace

// QTest::qExec runs the private slots in declaration order and calls init before each one and
// cleanup after it.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Looked up on every call, because window_ is replaced between tests and even within one test.
    QTabWidget* tabs() const { return window_->findChild<QTabWidget*>(QStringLiteral("高级选择夹1")); }
    // Pages are addressed by position (for example 7, 8, 9, 11), so reordering the tabs would
    // silently point tests at the wrong page.
    QWidget* page(int index) const { return tabs()->widget(index); }

    // The control of that name on a page; created there when the page's form
    // does not have it yet, so the window's rules can be driven either way.
    template <typename T> T* pageControl(int pageIndex, const QString& name) {
        if (T* found = page(pageIndex)->findChild<T*>(name)) {
            return found;
        }
        // The made control is parented to the page, so it is destroyed with the window when
        // closeWindow resets it.
        auto* made = new T(page(pageIndex));
        made->setObjectName(name);
        return made;
    }
    QTimer* pageTimer(int pageIndex, const QString& name) {
        // Unlike pageControl, this searches the whole window, because a timer need not sit under
        // its page; a timer is made on the page only when none of that name exists anywhere.
        if (auto* found = window_->findChild<QTimer*>(name)) {
            return found;
        }
        auto* made = new QTimer(page(pageIndex));
        made->setObjectName(name);
        return made;
    }

    void openWindow() {
        window_ = std::make_unique<MainWindow>();
        // 1392x719 is the baseline size that listsAndTabsGrowWithTheWindow measures its growth
        // from.
        window_->resize(1392, 719);
    }
    void showAndWaitForStartup() {
        window_->show();
        // Showing the window starts the startup work; QTRY spins the event loop until the window
        // reports it finished.
        QTRY_VERIFY_WITH_TIMEOUT(window_->isStartupFinished(), kStartupWaitMs);
    }
    void closeWindow() {
        if (window_) {
            // close runs before reset so the window's close handling (saving settings, closing the
            // fund tables) takes place. The null check lets cleanup call this even when the test
            // already closed the window.
            window_->close();
            window_.reset();
        }
    }
    QString label(const char16_t* name) const {
        const auto* found = window_->findChild<QLabel*>(QString::fromUtf16(name));
        // A missing label yields "<missing>" instead of dereferencing null, so QCOMPARE reports a
        // readable mismatch.
        return found ? found->text() : QStringLiteral("<missing>");
    }

    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<MainWindow> window_;

private Q_SLOTS:
    // Every test starts from an empty home folder that the program is pointed at through the
    // environment, no queued or recorded message boxes, an empty ranking list and cloud handle 0.
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        qputenv("FUNDSCORER_HOME", home_->path().toUtf8());
        ResetMessageBoxSeam();
        AppContext::Instance().rankingList().clear();
        AppContext::Instance().setCloudHandle(0);
    }

    // The window is closed before the home folder is deleted, so anything it writes on close lands
    // in the folder while it still exists.
    void cleanup() {
        closeWindow();
        ResetMessageBoxSeam();
        home_.reset();
    }

    // Runs first: the weights can be set only once per process.
    void weightsComeFromTheAlgorithmPageAndButtonsWaitForThem() {
        // Holds only if no earlier slot showed a window in this process, which is why this slot is
        // declared first.
        QVERIFY(!FundScoring::WeightsAreSet());
        openWindow();
        const char16_t* scoreBoxes[] = {u"编辑框_周", u"编辑框_月",   u"编辑框_季",   u"编辑框_半年",
                                        u"编辑框_年", u"编辑框_三年", u"编辑框_成立", u"编辑框_总分大小"};
        const char16_t* amplitudeBoxes[] = {u"编辑框_周1",   u"编辑框_月1",     u"编辑框_季1",
                                            u"编辑框_半年1", u"编辑框_年1",     u"编辑框_三年1",
                                            u"编辑框_成立1", u"编辑框_zf分大小"};
        ScoringWeights expectedScore;
        ScoringWeights expectedAmplitude;
        // For i = 0..7 the score boxes get 1..8 and the amplitude boxes get 10.5..17.5, all on
        // page 7. For example, index 0 expects 1 and 10.5.
        for (int i = 0; i < 8; ++i) {
            expectedScore.values[i] = i + 1;
            expectedAmplitude.values[i] = 10.5 + i;
            pageControl<QLineEdit>(7, QString::fromUtf16(scoreBoxes[i]))->setText(QString::number(i + 1));
            pageControl<QLineEdit>(7, QString::fromUtf16(amplitudeBoxes[i]))
                ->setText(QString::number(10.5 + i));
        }
        // The filter window has boxes of the same names; they must not be read.
        window_->filterWindow()
            ->findChild<QLineEdit*>(QStringLiteral("编辑框_周"))
            ->setText(QStringLiteral("777"));

        auto* download = window_->findChild<QPushButton*>(QStringLiteral("按钮_下载数据"));
        auto* ranking = window_->findChild<QPushButton*>(QStringLiteral("按钮_得分排序"));
        // Both buttons stay disabled until startup has finished.
        QVERIFY(!download->isEnabled());
        QVERIFY(!ranking->isEnabled());

        // The spy is attached before show, so the single startupFinished emission is caught; a
        // count of 1 also rules out a repeat.
        QSignalSpy finished(window_.get(), &MainWindow::startupFinished);
        showAndWaitForStartup();
        QCOMPARE(finished.count(), 1);
        QVERIFY(download->isEnabled());
        QVERIFY(ranking->isEnabled());
        QVERIFY(FundListColumns::IsInitialised());
        // Had startup read the filter window's same-named box, the first score weight would be 777
        // instead of 1 and this comparison would fail.
        QCOMPARE(FundScoring::ScoreWeights(), expectedScore);
        QCOMPARE(FundScoring::AmplitudeWeights(), expectedAmplitude);
    }

    // Each row pairs a table state and a cloud handle with the three label texts expected after
    // startup.
    void startupLabels_data() {
        QTest::addColumn<bool>("withTables");
        QTest::addColumn<QString>("dateLabel");
        QTest::addColumn<QString>("countLabel");
        QTest::addColumn<int>("cloudHandle");
        QTest::addColumn<QString>("usageLabel");
        QTest::newRow("no tables") << false << QStringLiteral("本地数据库数据日期为：")
                                   << QStringLiteral("本地数据库所存数据量： 0 组基金数据。") << 0
                                   << QStringLiteral("简易使用方法：");
        // The ranked table is the current one: its count and its first date.
        QTest::newRow("both tables, cloud connected")
            << true << QStringLiteral("本地数据库数据日期为：2021-11-19")
            << QStringLiteral("本地数据库所存数据量： 3 组基金数据。") << 1
            << QStringLiteral("简易使用方法：→");
    }
    void startupLabels() {
        QFETCH(bool, withTables);
        QFETCH(QString, dateLabel);
        QFETCH(QString, countLabel);
        QFETCH(int, cloudHandle);
        QFETCH(QString, usageLabel);
        // Set before openWindow, so the window already sees this handle when it is built and
        // started.
        AppContext::Instance().setCloudHandle(cloudHandle);
        if (withTables) {
            // The download table has five records and the ranked table three, so the expected
            // count of 3 shows which table the labels describe.
            WriteFundTable(FundTable::DownloadPath(), {{"000001", "2021-11-01"},
                                                       {"000002", "2021-11-02"},
                                                       {"000003", "2021-11-03"},
                                                       {"000004", "2021-11-04"},
                                                       {"000005", "2021-11-05"}});
            WriteFundTable(FundTable::RankedPath(),
                           {{"000003", "2021-11-19"}, {"000001", "2021-11-18"}, {"000002", "2021-11-17"}});
        }
        openWindow();
        // Checked before show: the version label and version text are already in place once
        // construction finishes.
        QCOMPARE(label(u"透明标签_版本本地"), QStringLiteral("当前版本号为： 2021112101"));
        QCOMPARE(AppContext::Instance().versionText(), std::string("2021112101"));
        QCOMPARE(tabs()->currentIndex(), 0);
        // Both child windows are created with the main window but start hidden.
        QVERIFY(window_->filterWindow() != nullptr && window_->filterWindow()->isHidden());
        QVERIFY(window_->noticeWindow() != nullptr && window_->noticeWindow()->isHidden());
        showAndWaitForStartup();

        QCOMPARE(label(u"透明标签_数据日期提示"), dateLabel);
        QCOMPARE(label(u"透明标签_数据数量提示"), countLabel);
        // The notice shows line breaks its own way; compare the words.
        const QString welcome =
            QStringLiteral("\r\n\r\n欢迎使用Pindle基金打分器！\r\n\r\n您正在使用的是： 【本地版】2021112101 "
                           "版本\r\n\r\n鼠标移开小窗口，会自动消失。");
        // Carriage returns are stripped from both sides, so only the words and the line-feed
        // structure are compared.
        QCOMPARE(window_->noticeWindow()->textLabel()->text().remove(QLatin1Char('\r')),
                 QString(welcome).remove(QLatin1Char('\r')));
        QCOMPARE(label(u"透明标签_使用方法"), usageLabel);
    }

    // Runs against a home folder with no settings file, as on a first run.
    void firstRunKeepsEveryBoxAtItsFormDefault() {
        openWindow();
        showAndWaitForStartup();
        int checked = 0;
        // Each settings row names its window: filter rows are searched in the filter window, and
        // all other rows across the tab pages.
        for (const SettingsRow& row : SettingsFile::Rows()) {
            QWidget* root = row.window == SettingsWindow::Filter
                                ? static_cast<QWidget*>(window_->filterWindow())
                                : static_cast<QWidget*>(tabs());
            const auto* box = root->findChild<QLineEdit*>(Q(row.control));
            if (box == nullptr) {
                continue; // a page whose form does not have it yet
            }
            ++checked;
            // The password box's "*" is a placeholder, not a password.
            const QString expected = row.secret ? QString() : Q(row.formDefault);
            // On a mismatch, the row's control name is the failure message.
            QVERIFY2(box->text() == expected, row.control.data());
        }
        // The floor of 26 keeps the test from passing vacuously when no boxes are found.
        QVERIFY(checked >= 26); // at least the filter window's boxes
    }

    void closingSavesEveryKeyButNeverThePassword() {
        openWindow();
        // Created before show, so startup's settings load already finds the password box.
        auto* password = pageControl<QLineEdit>(8, QStringLiteral("编辑框_同花顺_密码"));
        showAndWaitForStartup();
        password->setText(QStringLiteral("Secret-123"));
        window_->filterWindow()
            ->findChild<QLineEdit*>(QStringLiteral("编辑框_周"))
            ->setText(QStringLiteral("42"));
        // Closing is what writes the settings file.
        closeWindow();

        const std::string path = SettingsFile::Path();
        const std::vector<IniEntry> entries = IniFile::ReadAll(path);
        // Equal sizes plus the per-row presence check mean the file holds exactly one entry per
        // settings row.
        QCOMPARE(entries.size(), SettingsFile::Rows().size());
        for (const SettingsRow& row : SettingsFile::Rows()) {
            const bool present = std::any_of(entries.begin(), entries.end(), [&](const IniEntry& entry) {
                return entry.section == row.section && entry.key == row.key;
            });
            QVERIFY2(present, row.key.data());
        }
        QCOMPARE(IniFile::ReadValue(path, "记忆配置", "筛选周"), std::string("42"));
        // The password key is written, but always with an empty value.
        QCOMPARE(IniFile::ReadValue(path, "记忆配置", "登录密码"), std::string());
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw bytes are checked too, so the secret cannot have been stored under some other
        // key either.
        QVERIFY(!file.readAll().contains("Secret-123"));
        // Closing also closed the fund tables.
        QCOMPARE(AppContext::Instance().tables().CurrentPath(), std::string());

        // The next run loads what was saved.
        openWindow();
        showAndWaitForStartup();
        QCOMPARE(window_->filterWindow()->findChild<QLineEdit*>(QStringLiteral("编辑框_周"))->text(),
                 QStringLiteral("42"));
    }

    void closingBeforeTheSettingsLoadedLeavesTheFileAlone() {
        const std::string path = SettingsFile::Path();
        // A known value is pre-written, and its exact bytes are captured and the file closed
        // before the window opens.
        QVERIFY(IniFile::WriteValue(path, "记忆配置", "筛选周", "7"));
        QFile before(QString::fromStdString(path));
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        openWindow();
        window_->show();
        closeWindow(); // the task is still inside its welcome notice

        QFile after(QString::fromStdString(path));
        QVERIFY(after.open(QIODevice::ReadOnly));
        // Closing during startup, before settings were loaded, must leave the file byte-for-byte
        // unchanged instead of overwriting it with form defaults.
        QCOMPARE(after.readAll(), bytes);
    }

    // Automatic refresh yields the box's seconds times 1000, with 60000 as the floor: 59 gives
    // 60000, 190.9 is truncated to 190 and gives 190000, and empty or non-numeric text gives
    // 60000. With manual refresh, -1 means the interval is left at the 5000 the test set.
    void pageChangeDrivesTheTimers_data() {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<int>("expectedMs"); // -1: left as it was
        QTest::newRow("auto 60 s") << true << QStringLiteral("60") << 60000;
        QTest::newRow("auto 90 s") << true << QStringLiteral("90") << 90000;
        QTest::newRow("auto 59 s is a minute") << true << QStringLiteral("59") << 60000;
        QTest::newRow("auto drops the fraction") << true << QStringLiteral("190.9") << 190000;
        QTest::newRow("auto empty is a minute") << true << QString() << 60000;
        QTest::newRow("auto text is a minute") << true << QStringLiteral("abc") << 60000;
        QTest::newRow("manual leaves it") << false << QStringLiteral("90") << -1;
    }
    void pageChangeDrivesTheTimers() {
        QFETCH(bool, automatic);
        QFETCH(QString, refresh);
        QFETCH(int, expectedMs);
        openWindow();
        QTimer* batch = pageTimer(9, QStringLiteral("时钟_批量查询"));
        QTimer* portfolio = pageTimer(11, QStringLiteral("时钟_我的收益"));
        auto* autoRefresh = pageControl<QRadioButton>(11, QStringLiteral("单选框_自动刷新"));
        // A sibling in the same parent makes the radio buttons auto-exclusive, so checking
        // manualRefresh is what leaves autoRefresh unchecked.
        auto* manualRefresh = new QRadioButton(autoRefresh->parentWidget());
        autoRefresh->setChecked(automatic);
        manualRefresh->setChecked(!automatic);
        {
            // The page rule on its own: the box's cap at 60 (the portfolio
            // page's) would otherwise rewrite the larger values first.
            auto* refreshBox = pageControl<QLineEdit>(11, QStringLiteral("编辑框_我的收益_刷新"));
            // The blocker suppresses the box's signals only within this scope, so no cap is
            // applied when the text is set.
            const QSignalBlocker noCap(refreshBox);
            refreshBox->setText(refresh);
        }
        // Started at 5000 ms so the "manual leaves it" row can be told apart from any interval the
        // window would set.
        portfolio->start(5000);

        // Entering page 9 must start the batch timer at 1000 ms and stop the portfolio timer.
        tabs()->setCurrentIndex(9);
        QVERIFY(batch->isActive());
        QCOMPARE(batch->interval(), 1000);
        QVERIFY(!portfolio->isActive());

        // Restarted because visiting page 9 stopped it; entering page 11 must stop the batch timer
        // and set the portfolio interval.
        portfolio->start(5000);
        tabs()->setCurrentIndex(11);
        QVERIFY(!batch->isActive());
        QVERIFY(portfolio->isActive());
        QCOMPARE(portfolio->interval(), expectedMs < 0 ? 5000 : expectedMs);

        // Page 1 uses neither timer, so both must be stopped.
        tabs()->setCurrentIndex(1);
        QVERIFY(!portfolio->isActive());
        QVERIFY(!batch->isActive());
    }

    void clockWritesRowCountAndLocalTime() {
        openWindow();
        auto* total = pageControl<QLineEdit>(1, QStringLiteral("编辑框_列表总数"));
        FundList& ranking = AppContext::Instance().rankingList();
        for (int i = 0; i < 3; ++i) {
            // Rows are added straight to the shared ranking list; the page's total box must
            // reflect them without any window action.
            ranking.insertRow();
        }
        tabs()->setCurrentIndex(1);
        // Polled, because the box is updated on a clock tick rather than at once.
        QTRY_COMPARE_WITH_TIMEOUT(total->text(), QStringLiteral("3"), 5000);

        auto* time = pageControl<QLabel>(0, QStringLiteral("透明标签_北京时间"));
        // Cleared first, so the check below can only pass on text written after this point.
        time->setText(QString());
        tabs()->setCurrentIndex(0);
        QTRY_VERIFY_WITH_TIMEOUT(time->text().startsWith(QStringLiteral("本地时间：")), 5000);
        // Being longer than the prefix shows that a time actually follows it.
        QVERIFY(time->text().size() > QStringLiteral("本地时间：").size());
    }

    void filterButtonShowsTheFilterWindow() {
        openWindow();
        window_->show();
        // No startup wait is needed: the button works as soon as the window is shown.
        window_->findChild<QPushButton*>(QStringLiteral("按钮_筛选"))->click();
        QVERIFY(window_->filterWindow()->isVisible());
        closeWindow();
    }

    void updateButtonWithoutUpdaterSaysSo() {
        openWindow();
        // One Ok is queued so the expected box is answered instead of waiting for a user.
        SetNextMessageBoxAnswers({BoxAnswer::Ok});
        window_->findChild<QPushButton*>(QStringLiteral("按钮_更新"))->click();
        const std::vector<ShownMessageBox> boxes = ShownMessageBoxes();
        QCOMPARE(boxes.size(), std::size_t{1});
        // With no updater in the program folder, exactly one box is shown, and its text names
        // "updata".
        QVERIFY(boxes[0].text.contains(QStringLiteral("updata")));
    }

    void updaterIsStartedFromTheProgramFolder() {
        QTemporaryDir programDir;
        const QString marker = programDir.filePath(QStringLiteral("updater-ran"));
        QFile script(programDir.filePath(QStringLiteral("updata")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script touches a relative path, so the marker appears in programDir only if the
        // updater is started with that folder as its working directory.
        script.write("#!/bin/sh\ntouch updater-ran\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

        // The queue is empty and the record cleared, so any box would be recorded; none is
        // expected on success.
        SetNextMessageBoxAnswers({});
        QVERIFY(LaunchUpdater(programDir.path(), nullptr));
        // The updater runs as a separate process, so the marker is polled for.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
        QVERIFY(ShownMessageBoxes().empty());

        QVERIFY(script.remove());
        // Once the script is removed, launching returns false and shows exactly one box.
        QVERIFY(!LaunchUpdater(programDir.path(), nullptr));
        QCOMPARE(ShownMessageBoxes().size(), std::size_t{1});
    }

    // Growing from 1392x719 to 1600x900 adds 208 by 181, and the tab widget must grow by exactly
    // that.
    void listsAndTabsGrowWithTheWindow() {
        openWindow();
        showAndWaitForStartup();
        struct ListOnPage {
            int page;
            const char16_t* name;
        };
        const ListOnPage lists[] = {{0, u"超级列表框1"},
                                    {1, u"超级列表框2"},
                                    {12, u"超级列表框4"},
                                    {11, u"超级列表框7"},
                                    {13, u"超级列表框_基金持仓2"}};
        // Each page is made current and events are processed so its list is laid out before
        // measuring; a page without the list gives nullopt.
        auto sizes = [&] {
            std::vector<std::optional<QSize>> result;
            for (const ListOnPage& list : lists) {
                tabs()->setCurrentIndex(list.page);
                QApplication::processEvents();
                const auto* view = page(list.page)->findChild<QTableView*>(QString::fromUtf16(list.name));
                result.push_back(view ? std::optional(view->size()) : std::nullopt);
            }
            return result;
        };
        QCOMPARE(window_->size(), QSize(1392, 719));
        const QSize tabsBefore = tabs()->size();
        const auto before = sizes();

        window_->resize(1600, 900);
        // Polled, since the window system may apply the resize asynchronously.
        QTRY_COMPARE(window_->size(), QSize(1600, 900));
        QCOMPARE(tabs()->size(), tabsBefore + QSize(208, 181));
        const auto after = sizes();
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (!before[i]) {
                continue; // the page's form does not have the list yet
            }
            QVERIFY2(after[i]->width() > before[i]->width(), "list did not widen");
            QVERIFY2(after[i]->height() > before[i]->height(), "list did not grow taller");
        }
    }
};

int main(int argc, char** argv) {
    // Everything that reads these (the data folder, the runtime folder of the
    // single-instance guard) must see the test's own folders.
    QTemporaryDir root;
    // Returns 1 without running any test if the folders cannot be set up; this has to happen
    // before QApplication exists.
    if (!fs::test::UseOwnFolders(root, root.path() + QStringLiteral("/home"))) {
        return 1;
    }

    QApplication app(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindow_test.moc"
