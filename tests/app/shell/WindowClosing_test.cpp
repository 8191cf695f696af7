/*
 * Opens the full main window against a local fixture program, starts one kind of long job, and
 * points that job's service at a port that never answers. It then closes and destroys the window.
 * Each test passes only if this takes under kCloseBudgetMs and no thread named kWorkerThreadName
 * remains; closeInTime also requires no thread named "cloud". init gives each test a fresh home,
 * message-box seam and fixture process. cleanup closes any window still open, kills the fixtures
 * and clears the ranking list that AppContext shares. The download test silences its service
 * before the window opens; the others silence theirs only after openRanked, because ranking needs
 * services that answer.
 */
#include "analysis/HoldingsController.h"
#include "download/DownloadController.h"
#include "history/HistoryDialogs.h"
#include "portfolio/PortfolioController.h"
#include "profiles/ProfileController.h"
#include "shell/AppContext.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"
#include "shell/WorkerThreads.h"
#include "support/FixtureProgram.h"
#include "support/SilentPort.h"
#include "support/ThreadsAlive.h"

#include "lists/FundList.h"
#include "platform/IniFile.h"
#include "platform/ServiceAddresses.h"
#include "shell/Utf8Text.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace fs;
using namespace fs::gui;
using fs::test::SilentPort;

namespace {

// Upper bound, 60 s, for every wait on the window or the fixtures.
constexpr int kWaitMs = 60000;
// The close and the destruction together must take less than this many milliseconds.
constexpr qint64 kCloseBudgetMs = 1000;

// The window's worker threads alive in this process, by their name.
int WorkerThreadsAlive() {
    // Counts threads by name, so it sees only threads given kWorkerThreadName.
    return fs::test::ThreadsAlive(kWorkerThreadName);
}

} // namespace

// Closing the window while a job waits on a service that never answers: the
// window is gone within a second, and none of its workers is left running.
class WindowClosingTest : public QObject {
    Q_OBJECT

private:
    // Settings file inside the current home; the fixture program is given it, and silence rewrites
    // service addresses in it.
    QString settingsPath() const { return home_->filePath(QStringLiteral("peizhi.ini")); }

    void startFixtures() {
        fixtures_ = std::make_unique<QProcess>();
        // An empty error string means the fixture program started within kWaitMs.
        const QString error = fs::test::StartFixtureProgram(*fixtures_, settingsPath(),
                                                            {QStringLiteral("--port"), QStringLiteral("0"),
                                                             QStringLiteral("--funds"), QStringLiteral("40"),
                                                             QStringLiteral("--seed"), QStringLiteral("4")},
                                                            kWaitMs);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // From now on the service answers nothing.
    void silence(std::string_view service) {
        // Rewrites the service's address in the settings file to silent_'s port on the local
        // machine.
        QVERIFY(IniFile::WriteValue(settingsPath().toStdString(), std::string(kServiceAddressSection),
                                    std::string(service),
                                    "http://127.0.0.1:" + std::to_string(silent_.port())));
    }

    void openWindow() {
        window_ = std::make_unique<MainWindow>();
        window_->show();
        // Waits for isStartupFinished before any test clicks a button.
        QTRY_VERIFY_WITH_TIMEOUT(window_->isStartupFinished(), kWaitMs);
    }

    // Opens the window, downloads the fixture market and ranks ten funds.
    void openRanked() {
        openWindow();
        // The spy is made before the click, so the finish signal cannot be missed.
        QSignalSpy downloaded(window_->findChild<DownloadController*>(),
                              &DownloadController::downloadFinished);
        QTest::mouseClick(button(u"按钮_下载数据"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(downloaded.count(), 1, kWaitMs);
        // Sets how many funds are ranked, so the ranking ends with exactly ten rows.
        window_->findChild<QLineEdit*>(QStringLiteral("编辑框_得分排序数量"))->setText(QStringLiteral("10"));
        QTest::mouseClick(button(u"按钮_得分排序"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ranking().rowCount(), 10, kWaitMs);
    }

    QPushButton* button(const char16_t* name) const {
        return window_->findChild<QPushButton*>(QString::fromUtf16(name));
    }
    FundList& ranking() const { return AppContext::Instance().rankingList(); }
    // Column 1 of the ranking holds the fund code that later jobs are started with.
    std::string code(int row) const { return std::string(ranking().cell(row, 1)); }

    // Closes the window and lets it go, as the program's end does; both
    // together within the budget, and no worker left.
    void closeInTime() {
        // Waits until a worker exists, so the window really closes with a job in flight; otherwise
        // a count of zero afterwards would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(WorkerThreadsAlive() > 0, kWaitMs);
        QElapsedTimer timer;
        timer.start();
        // The close and the destruction both count toward the budget.
        window_->close();
        window_.reset();
        const qint64 elapsed = timer.elapsed();
        qInfo("closing took %lld ms", static_cast<long long>(elapsed));
        QVERIFY2(elapsed < kCloseBudgetMs, qPrintable(QStringLiteral("closing took %1 ms").arg(elapsed)));
        QCOMPARE(WorkerThreadsAlive(), 0);
        QCOMPARE(fs::test::ThreadsAlive("cloud"), 0);
    }

    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QProcess> fixtures_;
    std::unique_ptr<MainWindow> window_;
    SilentPort silent_;

private Q_SLOTS:
    void init() {
        // A port of 0 means SilentPort has no port to offer.
        QVERIFY(silent_.port() > 0);
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        qputenv("FUNDSCORER_HOME", home_->path().toUtf8());
        // Clears answers and records left over from an earlier test.
        ResetMessageBoxSeam();
        startFixtures();
    }

    void cleanup() {
        if (window_) {
            window_->close();
            window_.reset();
        }
        fixtures_->kill();
        fixtures_->waitForFinished();
        fixtures_.reset();
        // The ranking list lives in the AppContext singleton and outlives the window, so this
        // test's rows would otherwise still be there in the next test.
        AppContext::Instance().rankingList().clear();
        // The home folder is removed last, after the window and the fixtures that use it have
        // gone.
        home_.reset();
    }

    void closingDuringADownload() {
        // Silenced before the window opens, so the first download hangs; the progress dialog
        // appearing shows the job is waiting.
        silence(service::kFundList);
        openWindow();
        auto* download = window_->findChild<DownloadController*>();
        QTest::mouseClick(button(u"按钮_下载数据"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(download->progressDialog() != nullptr, kWaitMs);
        closeInTime();
    }

    void closingDuringAProfileRun() {
        openRanked();
        // Silenced only after ranking, which needed the fixtures to answer, so only the profile
        // run hangs.
        silence(service::kFundData);
        auto* profile = window_->findChild<ProfileController*>();
        QTest::mouseClick(button(u"按钮_预测1"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(profile->isRunning(), kWaitMs);
        closeInTime();
    }

    void closingDuringAHoldingsBatch() {
        openRanked();
        silence(service::kFundSite);
        auto* holdings = window_->findChild<HoldingsController*>();
        // Asks for the holdings of the first two ranked funds.
        holdings->querySelected({code(0), code(1)});
        QTRY_VERIFY_WITH_TIMEOUT(holdings->job().isRunning(), kWaitMs);
        closeInTime();
    }

    void closingDuringAPortfolioEstimate() {
        openRanked();
        silence(service::kRealTimeEstimate);
        auto* portfolio = window_->findChild<PortfolioController*>();
        // Each line holds a fund code followed by two numbers and ends with CRLF.
        portfolio->fillFromCodes(code(0) + ",1000,1.5\r\n" + code(1) + ",500,2\r\n");
        QVERIFY(portfolio->estimate());
        // Both calls must report true at once, with no wait in between.
        QVERIFY(portfolio->isEstimating());
        closeInTime();
    }

    // No service is silenced here; the window is closed as soon as the dialog returns, without
    // first waiting for its worker to appear.
    void closingDuringAScoreExplanation() {
        openRanked();
        // The rank band of the explanation is computed by a worker of its own.
        QWidget* dialog = ShowScoreExplanation(window_.get(), Q(code(0)), QString());
        QVERIFY(dialog != nullptr);
        QElapsedTimer timer;
        timer.start();
        window_->close();
        window_.reset();
        // Unlike closeInTime, this checks only the budget and the kWorkerThreadName count, not the
        // "cloud" threads.
        QVERIFY(timer.elapsed() < kCloseBudgetMs);
        QCOMPARE(WorkerThreadsAlive(), 0);
    }
};

QTEST_MAIN(WindowClosingTest)
#include "WindowClosing_test.moc"
