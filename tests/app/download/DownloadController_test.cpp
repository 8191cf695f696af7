/*
 * Drives the main window's download controller against the fixture program, or against a port that
 * never answers, in a fresh home folder per test. It checks that a successful download replaces
 * both fund tables and updates the date label and upload queue, that a two-page market is fetched
 * whole, and that failure or cancelling leaves the old table files byte-for-byte unchanged. It
 * also checks how download options are read from the widgets. init points FUNDSCORER_HOME at the
 * temporary folder and zeroes the shared cloud handle; pressDownload clicks, checks the busy state
 * and waits for downloadFinished.
 */
#include "download/DownloadController.h"
#include "shell/AppContext.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"
#include "shell/NoticeWindow.h"

#include "fund/FundTable.h"
#include "fund/MarketDownload.h"
#include "platform/TableStore.h"
#include "support/FixturePorts.h"
#include "support/FixtureProgram.h"
#include "support/SilentPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace fs;
using namespace fs::gui;
using fs::test::SilentPort;

namespace {

// Long enough for the 20,000-fund market to download and be stored.
constexpr int kWaitMs = 60000;

// Reads a whole file for byte comparison; returns an empty array when the file cannot be opened.
QByteArray FileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class DownloadControllerTest : public QObject {
    Q_OBJECT

private:
    QString settingsPath() const { return home_->filePath(QStringLiteral("peizhi.ini")); }

    // The project's fixture server with a small market, its address written
    // into the data directory's settings file.
    void startFixtures(const QStringList& extra = {}) {
        fixtures_ = std::make_unique<QProcess>();
        QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"),      QStringLiteral("--funds"),
                              QStringLiteral("50"),     QStringLiteral("--seed"), QStringLiteral("3")};
        if (fs::test::FixturePortPerService()) {
            arguments << QStringLiteral("--port-per-service");
        }
        const QString error =
            fs::test::StartFixtureProgram(*fixtures_, settingsPath(), arguments + extra, kWaitMs);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Overwrites the whole settings file with just the fund-list address, in CRLF lines, so only
    // that service points anywhere.
    void pointFundListAt(int port) {
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[服务地址]\r\n基金列表=http://127.0.0.1:%1\r\n").arg(port).toUtf8());
    }

    // Tables of an earlier download, in place before the window opens them.
    void installOldTables() {
        for (const std::string& path : {FundTable::DownloadPath(), FundTable::RankedPath()}) {
            TableStore store;
            QVERIFY(store.Open(path, FundTable::Layout()));
            QVERIFY(store.AppendBlank());
            store.WriteField(FundTable::Code, "000777");
            store.WriteField(FundTable::NetDate, "2021-11-19");
            QVERIFY(store.CloseAll());
        }
        oldDownload_ = FileBytes(FundTable::DownloadPath());
        oldRanked_ = FileBytes(FundTable::RankedPath());
    }

    void openWindow() {
        window_ = std::make_unique<MainWindow>();
        window_->show();
        QTRY_VERIFY_WITH_TIMEOUT(window_->isStartupFinished(), kWaitMs);
        // The controller is owned by the window; the pointer stays valid only until window_ is
        // reset.
        controller_ = window_->findChild<DownloadController*>();
        QVERIFY(controller_ != nullptr);
    }

    QPushButton* button(const QString& name) const { return window_->findChild<QPushButton*>(name); }
    QPushButton* downloadButton() const { return button(QStringLiteral("按钮_下载数据")); }
    QPushButton* rankingButton() const { return button(QStringLiteral("按钮_得分排序")); }
    QString dateLabel() const {
        return window_->findChild<QLabel*>(QStringLiteral("透明标签_数据日期提示"))->text();
    }
    // Carriage returns are removed so the expected texts can be written with \n only.
    QString noticeText() const {
        // The latest notice: earlier ones may still be having their time.
        return window_->noticeWindow()->latestText().remove(QLatin1Char('\r'));
    }

    // Presses the button and waits for the sequence to end; the buttons are
    // disabled from the click on.
    MarketDownloadStatus pressDownload() {
        // The spy exists before the click because the signal may be emitted while the click is
        // being handled; in that case the status is returned at once, without checking the busy
        // state.
        QSignalSpy finished(controller_, &DownloadController::downloadFinished);
        QTest::mouseClick(downloadButton(), Qt::LeftButton);
        if (!finished.isEmpty()) {
            // The signal's first argument is the status, sent as an int.
            return static_cast<MarketDownloadStatus>(finished.first().first().toInt());
        }
        // Wrapped in a lambda because QVERIFY and QTRY return void, which this function cannot. A
        // failure returns from the lambda only; the failure is still recorded.
        [&] {
            QVERIFY(!downloadButton()->isEnabled());
            QVERIFY(!rankingButton()->isEnabled());
            QVERIFY(controller_->isRunning());
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
        }();
        // If the wait timed out the spy is still empty, and Cancelled is returned.
        return finished.isEmpty() ? MarketDownloadStatus::Cancelled
                                  : static_cast<MarketDownloadStatus>(finished.first().first().toInt());
    }

    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QProcess> fixtures_;
    std::unique_ptr<MainWindow> window_;
    DownloadController* controller_ = nullptr;
    QByteArray oldDownload_;
    QByteArray oldRanked_;

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        // The program takes its data folder from FUNDSCORER_HOME, which now points at this test's
        // temporary directory.
        qputenv("FUNDSCORER_HOME", home_->path().toUtf8());
        ResetMessageBoxSeam();
        // AppContext is a singleton, so a handle set by an earlier test would otherwise stay in
        // place.
        AppContext::Instance().setCloudHandle(0);
    }

    void cleanup() {
        if (window_) {
            window_->close();
            window_.reset();
        }
        if (fixtures_) {
            fixtures_->kill();
            fixtures_->waitForFinished();
            fixtures_.reset();
        }
        AppContext::Instance().setCloudHandle(0);
        ResetMessageBoxSeam();
        home_.reset();
    }

    void downloadReplacesBothTablesAndRefreshesTheDateLabel_data() {
        QTest::addColumn<int>("cloudHandle");
        QTest::newRow("no cloud connection") << 0;
        QTest::newRow("cloud connection") << 1;
    }
    // With a handle above 0 every stored fund is queued for upload; with 0 the queue stays empty.
    // takeAll first drops anything startup queued.
    void downloadReplacesBothTablesAndRefreshesTheDateLabel() {
        QFETCH(int, cloudHandle);
        startFixtures();
        openWindow();
        QCOMPARE(dateLabel(), QStringLiteral("本地数据库数据日期为："));
        AppContext& context = AppContext::Instance();
        context.setCloudHandle(cloudHandle);
        context.uploads().takeAll();

        QCOMPARE(pressDownload(), MarketDownloadStatus::Stored);
        QVERIFY(downloadButton()->isEnabled());
        QVERIFY(rankingButton()->isEnabled());
        // The progress dialog is gone once the sequence ends.
        QVERIFY(controller_->progressDialog() == nullptr);

        // The ranked table is current, best fund first; the label shows its date.
        TableStore& tables = context.tables();
        std::string date;
        int count = 0;
        {
            // The hold covers all reads of the shared tables. Record 1 of the ranked table is
            // current, and its date is the one the label must show.
            const auto hold = tables.Hold();
            QCOMPARE(QString::fromStdString(tables.CurrentPath()),
                     QDir::cleanPath(QString::fromStdString(FundTable::RankedPath())));
            QCOMPARE(tables.RecordNumber(), 1);
            date = tables.ReadText(FundTable::NetDate);
            count = tables.RecordCount();
        }
        // The fixture market has 50 funds, so at least that many records are expected.
        QVERIFY(count >= 50);
        QVERIFY(!date.empty());
        QCOMPARE(dateLabel(), QStringLiteral("本地数据库数据日期为：") + QString::fromStdString(date));
        QVERIFY2(noticeText().contains(
                     QStringLiteral("使用高性能加载算法，加载完毕！\n\n从互联网上，共下载到： %1 "
                                    "个基金数据。\n\n一共花费  ")
                         .arg(count)),
                 qPrintable(noticeText()));
        QCOMPARE(static_cast<int>(context.uploads().size()), cloudHandle > 0 ? count : 0);
        QVERIFY(!context.responseText().empty());
    }

    // 20,000 funds do not fit the 19,999 of one list page: the window asks
    // the second page as well and counts every fund once.
    void aMarketOfTwoPagesIsDownloadedWhole() {
        startFixtures({QStringLiteral("--funds"), QStringLiteral("20000")});
        openWindow();

        QCOMPARE(pressDownload(), MarketDownloadStatus::Stored);

        QVERIFY2(noticeText().contains(QStringLiteral("共下载到： 20000 个基金数据。")),
                 qPrintable(noticeText()));
        TableStore& tables = AppContext::Instance().tables();
        const auto hold = tables.Hold();
        QCOMPARE(tables.RecordCount(), 20000);
    }

    void failedDownloadLeavesBothTablesAsTheyWere() {
        installOldTables();
        // The fixture answers the fund-list request with HTML, which fails to parse and gives
        // ListUnavailable.
        startFixtures({QStringLiteral("--answer"), QStringLiteral("fundlist=html")});
        openWindow();
        QCOMPARE(dateLabel(), QStringLiteral("本地数据库数据日期为：2021-11-19"));

        QCOMPARE(pressDownload(), MarketDownloadStatus::ListUnavailable);
        QCOMPARE(noticeText(), QStringLiteral("下载数据：读网失败、解析失败！可能是你的网络不好~"));
        QCOMPARE(dateLabel(), QStringLiteral("本地数据库数据日期为：2021-11-19"));
        QVERIFY(downloadButton()->isEnabled());
        QVERIFY(rankingButton()->isEnabled());
        // The window is destroyed before the files are read, so nothing has them open when they
        // are compared.
        window_->close();
        window_.reset();
        QVERIFY(FileBytes(FundTable::DownloadPath()) == oldDownload_);
        QVERIFY(FileBytes(FundTable::RankedPath()) == oldRanked_);
    }

    void theUserCanStopADownloadThatHangs() {
        installOldTables();
        // A port that never answers, so the download hangs until the user cancels.
        SilentPort silent;
        QVERIFY(silent.port() > 0);
        pointFundListAt(silent.port());
        openWindow();

        QSignalSpy finished(controller_, &DownloadController::downloadFinished);
        QTest::mouseClick(downloadButton(), Qt::LeftButton);
        // The dialog exists and is visible straight after the click, while the request is still
        // pending.
        QProgressDialog* dialog = controller_->progressDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isVisible());
        QVERIFY(!downloadButton()->isEnabled());
        // The window goes on handling events while the service is silent.
        QTest::qWait(50);
        QVERIFY(finished.isEmpty());
        auto* cancel = dialog->findChild<QPushButton*>();
        QVERIFY(cancel != nullptr);
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        QTest::mouseClick(cancel, Qt::LeftButton);

        // After cancelling, the controller finishes with Cancelled, the buttons come back, and the
        // old date and table files are untouched.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
        QCOMPARE(static_cast<MarketDownloadStatus>(finished.first().first().toInt()),
                 MarketDownloadStatus::Cancelled);
        QVERIFY(!controller_->isRunning());
        QVERIFY(downloadButton()->isEnabled());
        QVERIFY(rankingButton()->isEnabled());
        QCOMPARE(dateLabel(), QStringLiteral("本地数据库数据日期为：2021-11-19"));
        window_->close();
        window_.reset();
        QVERIFY(FileBytes(FundTable::DownloadPath()) == oldDownload_);
        QVERIFY(FileBytes(FundTable::RankedPath()) == oldRanked_);
    }

    void optionsAreReadFromTheSettingsPageAndTheSelector() {
        // Nothing listens on this port; the test only checks that its address is read into the
        // options.
        pointFundListAt(4321);
        openWindow();
        // Defaults: the selector is at index 0, and the cap is enabled with the form's default
        // limits and replacements.
        MarketDownloadOptions options = controller_->currentOptions();
        QCOMPARE(options.typeIndex, 0);
        QVERIFY(options.cap.enabled);
        QVERIFY(options.cap.limits == FakePerformanceCap::FormDefaults().limits);
        QVERIFY(options.cap.replacements == FakePerformanceCap::FormDefaults().replacements);
        QCOMPARE(QString::fromStdString(options.serviceBaseUrl), QStringLiteral("http://127.0.0.1:4321"));

        window_->findChild<QComboBox*>(QStringLiteral("组合框1"))->setCurrentIndex(4);
        window_->findChild<QCheckBox*>(QStringLiteral("选择框_假业绩"))->setChecked(false);
        // Judging by the checks below, these three edits land in limits[2], replacements[2] and
        // replacements[6]; the empty text stays empty rather than falling back to a default.
        window_->findChild<QLineEdit*>(QStringLiteral("编辑框_假业绩3"))->setText(QStringLiteral("80"));
        window_->findChild<QLineEdit*>(QStringLiteral("编辑框_假业绩33"))->setText(QStringLiteral(""));
        window_->findChild<QLineEdit*>(QStringLiteral("编辑框_假业绩77"))->setText(QStringLiteral("140"));
        // The cloud handle is read from AppContext each time currentOptions is called, so the 5
        // set here shows up in the next options.
        AppContext::Instance().setCloudHandle(5);
        options = controller_->currentOptions();
        QCOMPARE(options.typeIndex, 4);
        QVERIFY(!options.cap.enabled);
        QCOMPARE(options.cap.limits[2], std::string("80"));
        QCOMPARE(options.cap.replacements[2], std::string(""));
        QCOMPARE(options.cap.replacements[6], std::string("140"));
        // Fields left untouched keep their default, here "20" for the first limit.
        QCOMPARE(options.cap.limits[0], std::string("20"));
        QCOMPARE(options.cloudHandle, 5);
    }
};

QTEST_MAIN(DownloadControllerTest)
#include "DownloadController_test.moc"
