/*
 * Drives the real MainWindow end to end against a separately started fixture program. Each test
 * starts that program with a settings file in a fresh temporary home, opens the window, downloads
 * the market, ranks a few funds and presses one of the profile buttons. It then checks the ranking
 * list's cells, tooltips and the latest notice. init points FUNDSCORER_HOME at the temporary
 * directory before any window exists, and cleanup tears down the window, then the fixture process,
 * then the shared ranking list, so nothing leaks into the next test. The helpers are called in
 * order: startFixtures, then openRanked, then press.
 */
#include "profiles/ProfileController.h"
#include "shell/AppContext.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"
#include "shell/NoticeWindow.h"
#include "support/FixtureProgram.h"
#include "support/SilentPort.h"

#include "download/DownloadController.h"
#include "fund/profile/FundProfile.h"
#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "platform/IniFile.h"
#include "platform/ServiceAddresses.h"
#include "shell/Utf8Text.h"
#include "toolkit/NumberText.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace fs;
using namespace fs::gui;
using fs::test::SilentPort;

namespace {

// Upper bound for every wait here: starting the fixture program, startup, the download, ranking
// and each profile run. The QTRY macros return as soon as their condition holds, so this is a
// timeout rather than a sleep.
constexpr int kWaitMs = 60000;

} // namespace

class ProfileControllerTest : public QObject {
    Q_OBJECT

private:
    // Lies inside home_, so it is only valid after init has created the temporary home;
    // startFixtures hands it to the fixture program and cancelKeepsWhatIsFilled writes into it.
    QString settingsPath() const { return home_->filePath(QStringLiteral("peizhi.ini")); }

    // Passes port 0, 60 funds and seed 4 to the fixture program, with any extra arguments such as
    // --withdrawn appended after them.
    void startFixtures(const QStringList& extra = {}) {
        fixtures_ = std::make_unique<QProcess>();
        const QString error = fs::test::StartFixtureProgram(
            *fixtures_, settingsPath(),
            QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--funds"),
                        QStringLiteral("60"), QStringLiteral("--seed"), QStringLiteral("4")} +
                extra,
            kWaitMs);
        // StartFixtureProgram returns an empty string on success and a message otherwise, which
        // QVERIFY2 prints; a failure returns only from this helper, while the test is already
        // marked failed.
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Opens the window, downloads the market and ranks `rows` funds.
    void openRanked(int rows) {
        // Created after startFixtures, so the fixture program is already running when startup
        // begins; the controller is looked up only once startup has finished.
        window_ = std::make_unique<MainWindow>();
        window_->show();
        QTRY_VERIFY_WITH_TIMEOUT(window_->isStartupFinished(), kWaitMs);
        controller_ = window_->findChild<ProfileController*>();
        QVERIFY(controller_ != nullptr);
        auto* download = window_->findChild<DownloadController*>();
        // The spy exists before the click so that a downloadFinished emitted during the click is
        // not missed; a count of exactly one means one download ran.
        QSignalSpy downloaded(download, &DownloadController::downloadFinished);
        QTest::mouseClick(button(u"按钮_下载数据"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(downloaded.count(), 1, kWaitMs);
        // The count typed into 编辑框_得分排序数量 decides how many rows 按钮_得分排序 ranks, and the wait ends
        // once the list holds exactly that many.
        box(u"编辑框_得分排序数量")->setText(QString::number(rows));
        QTest::mouseClick(button(u"按钮_得分排序"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(list().rowCount(), rows, kWaitMs);
    }

    QPushButton* button(const char16_t* name) const {
        return window_->findChild<QPushButton*>(QString::fromUtf16(name));
    }
    QLineEdit* box(const char16_t* name) const {
        return window_->findChild<QLineEdit*>(QString::fromUtf16(name));
    }
    FundList& list() const { return AppContext::Instance().rankingList(); }
    // Converts the list's raw cell with Q so tests compare QStrings; an empty result means the
    // column was not filled.
    QString cell(int row, int column) const { return Q(list().cell(row, column)); }
    // Carriage returns are stripped so multi-line notices can be compared with literals that use
    // plain newlines.
    QString noticeText() const {
        // The latest notice: earlier ones may still be having their time.
        return window_->noticeWindow()->latestText().remove(QLatin1Char('\r'));
    }

    // Presses a button and waits for the run to end.
    void press(const char16_t* name) {
        // As in openRanked, the spy precedes the click. After runFinished the controller must be
        // idle, its progress dialog gone and 按钮_预测1 enabled again, whichever button started the
        // run.
        QSignalSpy finished(controller_, &ProfileController::runFinished);
        QTest::mouseClick(button(name), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
        QVERIFY(!controller_->isRunning());
        QVERIFY(controller_->progressDialog() == nullptr);
        QVERIFY(button(u"按钮_预测1")->isEnabled());
    }

    // cleanup resets these explicitly rather than relying on member order: the window first, then
    // the fixture process, and the temporary home last.
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QProcess> fixtures_;
    std::unique_ptr<MainWindow> window_;
    // Not owned: it is a child of window_, so it dangles once window_ is reset in cleanup.
    ProfileController* controller_ = nullptr;
    // Column indices of the shared list layout, used to address cells by meaning rather than by
    // number.
    const FundListColumns& c_ = FundListColumns::Layout();

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        // Set before any MainWindow exists, so the application resolves its home and settings
        // under the temporary directory.
        qputenv("FUNDSCORER_HOME", home_->path().toUtf8());
        // Clears whatever the message-box seam recorded or had queued in an earlier test.
        ResetMessageBoxSeam();
    }

    void cleanup() {
        // The window is closed while the fixture program still runs; the process is then killed
        // and reaped with waitForFinished. The ranking list is cleared because AppContext is a
        // singleton that outlives each test.
        if (window_) {
            window_->close();
            window_.reset();
        }
        if (fixtures_) {
            fixtures_->kill();
            fixtures_->waitForFinished();
            fixtures_.reset();
        }
        AppContext::Instance().rankingList().clear();
        home_.reset();
    }

    // After 按钮_预测1, all five ranked rows must have all nine extended columns filled, while 当日预测
    // needs to be filled in at least one row only.
    void showExtendedInformationFillsTheColumns() {
        startFixtures();
        openRanked(5);
        press(u"按钮_预测1");
        int estimates = 0;
        for (int row = 0; row < 5; ++row) {
            for (const int column : {c_.fundSize, c_.inceptionDate, c_.manager, c_.careerDays, c_.tenureFunds,
                                     c_.currentRank, c_.retailShare, c_.overallRating, c_.overallAbility}) {
                QVERIFY2(!cell(row, column).isEmpty(),
                         qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(column)));
            }
            estimates += cell(row, c_.estimateToday).isEmpty() ? 0 : 1;
        }
        QVERIFY(estimates > 0);
        QCOMPARE(noticeText(), QStringLiteral("扩展信息读取完毕！"));
    }

    void cancelKeepsWhatIsFilled() {
        startFixtures();
        // The port stays silent for as long as this object lives, which is to the end of the test.
        SilentPort silent;
        QVERIFY(silent.port() > 0);
        // The fund site never answers: the extended pass hangs on its first page.
        QVERIFY(IniFile::WriteValue(settingsPath().toStdString(), std::string(kServiceAddressSection),
                                    std::string(service::kFundSite),
                                    "http://127.0.0.1:" + std::to_string(silent.port())));
        // The address was written to the ini before openRanked creates the window, so startup
        // picks up the silent port.
        openRanked(5);
        QSignalSpy finished(controller_, &ProfileController::runFinished);
        QTest::mouseClick(button(u"按钮_预测1"), Qt::LeftButton);
        // Waits until the progress dialog exists and its label mentions 扩展信息, which shows the run
        // has reached the extended pass; meanwhile 按钮_预测2 must be disabled.
        QTRY_VERIFY_WITH_TIMEOUT(
            controller_->progressDialog() != nullptr &&
                controller_->progressDialog()->labelText().contains(QStringLiteral("扩展信息")),
            kWaitMs);
        QVERIFY(!button(u"按钮_预测2")->isEnabled());
        // The first QPushButton found under the dialog must be the one captioned 取消.
        auto* cancel = controller_->progressDialog()->findChild<QPushButton*>();
        QVERIFY(cancel != nullptr);
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
        QVERIFY(!controller_->isRunning());
        QVERIFY(button(u"按钮_预测1")->isEnabled());
        // Cancelling keeps what was filled before the extended pass: fundSize is set in every row,
        // while manager, which that pass fills, stays empty.
        for (int row = 0; row < 5; ++row) {
            QVERIFY(!cell(row, c_.fundSize).isEmpty());
            QVERIFY(cell(row, c_.manager).isEmpty());
        }
    }

    // With the estimate services withdrawn, the equity funds' 当日预测 comes
    // from their holdings and says so in its tooltip; the others stay empty.
    void withdrawnEstimatesFallBackToHoldings() {
        startFixtures({QStringLiteral("--withdrawn")});
        openRanked(5);
        // With five rows ranked and 额外信息数量 set to 2, the extended pass does not run at all, as the
        // message below states.
        box(u"编辑框_额外信息数量")->setText(QStringLiteral("2"));
        press(u"按钮_预测1");
        auto* view = window_->findChild<QTableView*>(QStringLiteral("超级列表框2"));
        QVERIFY(view != nullptr);
        int estimates = 0;
        for (int row = 0; row < 5; ++row) {
            QVERIFY(!cell(row, c_.fundSize).isEmpty());
            QVERIFY2(cell(row, c_.manager).isEmpty(), "more rows than 额外信息数量: no extended pass");
            if (!cell(row, c_.estimateToday).isEmpty()) {
                ++estimates;
                // The tooltip is read through the view's model with Qt::ToolTipRole, separately
                // from the cell text.
                const QString tip = view->model()->index(row, c_.estimateToday).data(Qt::ToolTipRole).toString();
                QVERIFY2(tip.contains(QStringLiteral("来源：持仓")), qPrintable(tip));
                QVERIFY(!cell(row, c_.estimateComposite).isEmpty());
            }
        }
        QVERIFY(estimates > 0);
        // Since at least one estimate was found, the notice must not be kProfileNoEstimateText.
        QVERIFY(noticeText() != Q(kProfileNoEstimateText));
    }

    void dayEstimateShowsThePublishedDayChange() {
        startFixtures();
        openRanked(5);
        // 按钮38 fills only 当日预测: every row gets a value equal, as a number, to its dayChange cell,
        // and manager stays empty.
        press(u"按钮38");
        for (int row = 0; row < 5; ++row) {
            QVERIFY(!cell(row, c_.estimateToday).isEmpty());
            QCOMPARE(NumberOf(list().cell(row, c_.estimateToday)), NumberOf(list().cell(row, c_.dayChange)));
            QVERIFY(cell(row, c_.manager).isEmpty());
        }
    }
};

// QTEST_MAIN creates the application and runs every private slot with init and cleanup around each
// one; the .moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(ProfileControllerTest)
#include "ProfileController_test.moc"
